/*
 * Goes through the recorded events once, in order, tracking how many links are open, which ids are
 * defined on the current one and which sends form the run in progress. Counts and finished runs go
 * into the host_view; an event that does not fit that state becomes a fault with its description.
 * A run is named by transfer_name only when it ends, so each way of ending one has to pass through
 * end_run.
 */
#include "payload_host_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

namespace {

using namespace payload_world;

// Values are compared by their bits, which tells 0.0 from -0.0 and lets a NaN match itself; ==
// does neither.
std::uint64_t bits(double value) {
    std::uint64_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// The ids of one run of consecutive sends, named as the read-me names a
// whole transfer.
std::string transfer_name(const std::vector<int>& ids) {
    // The set drops repeats, so equal sizes mean that no id occurs twice.
    const std::set<int> once(ids.begin(), ids.end());
    if (once.size() == ids.size()) {
        // 40 different ids from 0 to 39 leave no gap, so the size and both ends are enough. The
        // order within the run is not judged.
        if (ids.size() == station_count && *once.begin() == 0 && *once.rbegin() == station_count - 1)
            return "stations";
        // The same reasoning for the tanks, whose ids follow the stations': 40 to 50.
        if (ids.size() == tank_count && *once.begin() == station_count && *once.rbegin() == value_count - 1)
            return "tanks";
    }
    std::string name = "ids";
    for (int id : ids) name += " " + std::to_string(id);
    return name;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const host_view& seen) {
    out << "{opens " << seen.opens << ", links " << seen.links << ", failure lines "
        << seen.failure_lines << ", closes " << seen.closes << ", open at end " << seen.open_at_end
        << ", transfers [";
    for (std::size_t i = 0; i < seen.transfers.size(); ++i) out << (i ? ", " : "") << seen.transfers[i];
    return out << "]}";
}

host_record what_the_host_saw(const payload_recorder::state& recorded,
                              const std::array<double, value_count>& values) {
    host_record record;
    host_view& seen = record.seen;
    auto fault = [&](const event& e, const char* why) {
        record.faults.push_back(std::string(why) + ": " + describe(e));
    };

    int open_links = 0;
    std::set<int> defined;  // on the link open now
    std::vector<int> run;   // ids of the sends since the last other event
    auto end_run = [&] {
        if (!run.empty()) seen.transfers.push_back(transfer_name(run));
        run.clear();
    };
    // Applied when a link closes and once more at the end of the events; with no link open it
    // checks nothing.
    auto link_complete = [&](const event& e) {
        if (open_links > 0 && defined.size() != value_count) fault(e, "a link without all 51 definitions");
    };

    for (const event& e : recorded.events) {
        const bool is_send = e.kind == op::set;
        const bool is_station = is_send && e.a < station_count;
        // Any other event ends a run, and so does a step between stations and tanks: 40 stations
        // followed directly by 11 tanks are two transfers, not one of 51 ids.
        if (!is_send || (!run.empty() && (run.back() < station_count) != is_station)) end_run();
        if (is_send && std::find(run.begin(), run.end(), e.a) != run.end())
            end_run();  // the same id again: a transfer of its own
        switch (e.kind) {
        case op::open:
            ++seen.opens;
            if (!e.a) fault(e, "wrong arguments");
            // A negative result opened nothing. S_FALSE, which is 1, goes on and counts as a link.
            if (recorded.sim.open_result < 0) break;
            if (open_links > 0) fault(e, "a second link beside an open one");
            ++open_links;
            // Definitions belong to one link, so a new link starts with none.
            defined.clear();
            break;
        case op::add:
            if (!e.b) fault(e, "a definition on a handle that is not open");
            if (!e.c) fault(e, "wrong arguments");
            if (!defined.insert(e.a).second) fault(e, "defined twice on one link");
            break;
        case op::set:
            if (!e.b) fault(e, "a value sent on a handle that is not open");
            if (!e.c) fault(e, "wrong arguments");
            if (!defined.contains(e.a)) fault(e, "a value sent before its definition");
            // The range test comes first because the id is used as an index into the values.
            if (e.a >= 0 && e.a < value_count && e.bits != bits(values[e.a]))
                fault(e, "a value the panel does not hold");
            run.push_back(e.a);
            break;
        case op::text:
            if (!e.b) fault(e, "a text on a handle that is not open");
            if (!e.c) fault(e, "wrong arguments");
            // Counts the lines properly shown, not the successful opens, so a link without its
            // line makes the two numbers differ.
            if (e.b && e.c) ++seen.links;
            break;
        case op::close:
            if (!e.b) {
                fault(e, "a close of a handle that is not open");
                // Leaves before the counts, so open_links cannot fall for a link that was not
                // there.
                break;
            }
            link_complete(e);
            ++seen.closes;
            --open_links;
            break;
        case op::console:
            if (e.a) ++seen.failure_lines;
            else fault(e, "other text on standard output");
            break;
        }
    }
    // A run that lasts to the final event has nothing after it to end it.
    end_run();
    // A link still open here needs its full set of definitions too; the last event is named as the
    // place of the fault.
    if (!recorded.events.empty()) link_complete(recorded.events.back());
    // Taken from the recorder's own count rather than from open_links.
    seen.open_at_end = recorded.open_connections();
    return record;
}
