/*
 * Reads a reference trace into a map keyed by frame number and stage name, then checks the
 * encoder's trace callbacks against it. The test calls startFrame before each frame so that record
 * looks up lines of the right frame. Each record that finds an expected line counts one compared
 * stage and stores a report of the first mismatching value. From then on every later record is
 * ignored. Stages absent from the trace are neither compared nor counted.
 */
#pragma once
// Reference traces of the coder's intermediate values ("FRAME STAGE v0 v1 ..."
// per line), and a comparer that checks the encoder against one and keeps the
// first departure.

#include "celp/encoder_core.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qwfc::testing {

// The values of every (frame, stage) line of a trace file.
using Trace = std::map<std::pair<int, std::string>, std::vector<long long>>;

// Each line gives a frame, a stage, then values until extraction fails. A repeated frame and stage
// appends to the same entry. An unreadable file gives an empty trace. A blank line adds an empty
// entry under frame 0 with an empty stage name.
inline Trace ReadTrace(const std::string& path)
{
    Trace trace;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int frame = 0;
        std::string stage;
        fields >> frame >> stage;
        std::vector<long long>& values = trace[{frame, stage}];
        for (long long v = 0; fields >> v;)
            values.push_back(v);
    }
    return trace;
}

class TraceComparer final : public celp::EncoderTrace {
public:
    // The map orders keys by frame first, so rbegin holds the highest frame: lines for frames 0 to
    // 49 give 50.
    explicit TraceComparer(const std::string& path)
        : expected_(ReadTrace(path)), frames_(expected_.empty() ? 0 : expected_.rbegin()->first.first + 1)
    {}

    int frames() const { return frames_; }
    void startFrame(int frame) { frame_ = frame; }
    const std::string& firstDeparture() const { return departure_; }
    int stagesCompared() const { return compared_; }

    void record(std::string_view stage, int subframe, std::span<const celp::Word32> values) override
    {
        std::string name(stage);
        // A non-negative subframe is appended to the name, so subframe 2 of stage X looks up
        // "X.2".
        if (subframe >= 0) {
            name += '.';
            name += std::to_string(subframe);
        }
        const auto found = expected_.find({frame_, name});
        if (found == expected_.end() || !departure_.empty())
            return;
        ++compared_;
        const std::vector<long long>& want = found->second;
        // The loop runs to the longer length, so a missing or extra value is a departure too,
        // reported as "none".
        for (size_t i = 0; i < want.size() || i < values.size(); ++i) {
            const bool inBoth = i < want.size() && i < values.size();
            if (inBoth && want[i] == values[i])
                continue;
            std::ostringstream text;
            text << "frame " << frame_ << " stage " << name << " value " << i << ": expected "
                 << (i < want.size() ? std::to_string(want[i]) : "none") << ", got "
                 << (i < values.size() ? std::to_string(values[i]) : "none") << "\n  expected:";
            for (long long v : want)
                text << ' ' << v;
            text << "\n  got:     ";
            for (celp::Word32 v : values)
                text << ' ' << v;
            departure_ = text.str();
            return;
        }
    }

private:
    Trace expected_;
    int frames_;
    int frame_ = 0;
    int compared_ = 0;
    std::string departure_;
};

} // namespace qwfc::testing
