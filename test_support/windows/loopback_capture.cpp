/*
 * Records what the default output device plays into a file of 16-bit stereo samples without a
 * header. loopback_start opens one client in loopback mode and a second that plays silence, opens
 * the file and starts a thread; the thread polls for packets, converts them and writes them until
 * loopback_stop raises a flag and waits for it. All of them work on one recorder shared by the
 * whole file, so one recording can be under way at a time.
 */
#include "loopback_capture.h"

#include <windows.h>
#include <initguid.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct recorder {
    IAudioClient* loopback = nullptr;
    IAudioCaptureClient* reader = nullptr;
    IAudioClient* silence = nullptr;
    WAVEFORMATEX* format = nullptr;
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE thread = nullptr;
    volatile LONG stop = 0;
} the;

// Reads one channel of an interleaved frame as a float of about -1 to 1. What is neither float nor
// 16 bits wide is taken as a 32-bit integer. A 16-bit sample of -16384 gives -0.5.
float sample_at(const BYTE* frame, const WAVEFORMATEX* f, unsigned channel) {
    // An extensible format names its sample type by a GUID whose first field holds the plain
    // format tag, hence the comparison with Data1.
    const bool is_float = f->wFormatTag == WAVE_FORMAT_IEEE_FLOAT ||
                          (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE &&
                           reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f)->SubFormat.Data1 == WAVE_FORMAT_IEEE_FLOAT);
    const BYTE* p = frame + channel * (f->wBitsPerSample / 8);
    if (is_float) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (f->wBitsPerSample == 16) {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return static_cast<float>(v) / 32768.0f;
    }
    std::int32_t v;
    std::memcpy(&v, p, 4);
    // Divided as a double, because a float cannot hold every 32-bit integer exactly.
    return static_cast<float>(v / 2147483648.0);
}

// The ends are clamped first, since converting a float outside the range of the integer is
// undefined. The rest is cut towards zero: 0.5 gives 16383.
std::int16_t s16(float v) {
    if (v >= 1.0f) return 32767;
    if (v <= -1.0f) return -32768;
    return static_cast<std::int16_t>(v * 32767.0f);
}

DWORD WINAPI record(void*) {
    std::vector<std::int16_t> out;
    while (!the.stop) {
        Sleep(5);
        UINT32 packet = 0;
        // Several packets may have gathered during the sleep, so all are drained before the stop
        // flag is looked at again.
        while (SUCCEEDED(the.reader->GetNextPacketSize(&packet)) && packet > 0) {
            BYTE* frames = nullptr;
            UINT32 count = 0;
            DWORD flags = 0;
            if (FAILED(the.reader->GetBuffer(&frames, &count, &flags, nullptr, nullptr))) break;
            // Zeros stay in place for a packet flagged silent, whose bytes are not to be read; it
            // still takes its full length in the file. 480 frames make 960 samples, 1920 bytes.
            out.assign(2 * static_cast<std::size_t>(count), 0);
            const unsigned channels = the.format->nChannels;
            if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT))
                for (UINT32 i = 0; i < count; ++i) {
                    const BYTE* frame = frames + i * the.format->nBlockAlign;
                    out[2 * i] = s16(sample_at(frame, the.format, 0));
                    // A mono device fills both sides with its one channel; of more than two
                    // channels the first two are kept.
                    out[2 * i + 1] = s16(sample_at(frame, the.format, channels > 1 ? 1 : 0));
                }
            // The samples are copied by now, so the packet goes back before the slower file write.
            the.reader->ReleaseBuffer(count);
            DWORD written = 0;
            WriteFile(the.file, out.data(), static_cast<DWORD>(out.size() * 2), &written, nullptr);
        }
    }
    return 0;
}

}  // namespace

std::string loopback_start(const std::wstring& file, unsigned& rate) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* devices = nullptr;
    IMMDevice* device = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                reinterpret_cast<void**>(&devices))) ||
        FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &device)))
        return "no output device";
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&the.loopback))) ||
        FAILED(the.loopback->GetMixFormat(&the.format)) ||
        FAILED(the.loopback->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, 10000000, 0, the.format,
                                        nullptr)) ||
        FAILED(the.loopback->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&the.reader))))
        return "the default output device offers no loopback capture";
    IAudioRenderClient* writer = nullptr;
    UINT32 frames = 0;
    BYTE* buffer = nullptr;
    // The whole buffer is handed over flagged as silent before the stream starts, so no sample has
    // to be written into it.
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&the.silence))) ||
        FAILED(the.silence->Initialize(AUDCLNT_SHAREMODE_SHARED, 0, 10000000, 0, the.format, nullptr)) ||
        FAILED(the.silence->GetBufferSize(&frames)) ||
        FAILED(the.silence->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&writer))) ||
        FAILED(writer->GetBuffer(frames, &buffer)) || FAILED(writer->ReleaseBuffer(frames, AUDCLNT_BUFFERFLAGS_SILENT)) ||
        FAILED(the.silence->Start()))
        return "the default output device plays no silent stream beside the loopback";
    the.file = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    if (the.file == INVALID_HANDLE_VALUE) return "cannot write the capture";
    rate = the.format->nSamplesPerSec;
    the.loopback->Start();
    the.thread = CreateThread(nullptr, 0, record, nullptr, 0, nullptr);
    return {};
}

void loopback_stop() {
    if (!the.thread) return;
    InterlockedExchange(&the.stop, 1);
    // The thread uses the reader and the file, so it must have ended before the streams stop and
    // the file closes.
    WaitForSingleObject(the.thread, INFINITE);
    the.loopback->Stop();
    the.silence->Stop();
    CloseHandle(the.file);
}
