/* A DLL that is not XAudio2, copied beside a program under XAudio2's
   names: the player must load XAudio2 from the system folder only. */
__declspec(dllexport) int not_xaudio2(void) { return 0; }
