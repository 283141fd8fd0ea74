#pragma once
// The message a starting viewer sends to the one already running: the whole
// paths of the curve files to open, in order. "VX32" then the number of
// paths, then each path as its length and its bytes; numbers are 32-bit
// unsigned, most significant byte first. A path is 1 to kMaxPathBytes bytes
// without a NUL; a list holds at most kMaxPaths paths.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxPathBytes = 65536;
inline constexpr std::size_t kMaxPaths = 65536;

// The message for the paths (an empty list is a message too: it asks
// whether a viewer answers). Paths outside the limits are left out.
std::string EncodePathList(const std::vector<std::string>& paths);

// Reads a message as its bytes arrive, in pieces of any size.
class PathListDecoder
{
public:
    enum class State { Incomplete, Complete, Invalid };

    // Takes the next bytes. Once Complete, paths() holds the list; bytes after
    // the message, a wrong start, a length outside the limits or a NUL in a
    // path make it Invalid, and it stays so.
    State feed(std::string_view bytes);
    State state() const { return state_; }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    bool takeNumber(std::uint32_t& number);
    State step();

    State state_ = State::Incomplete;
    std::string buffer_;
    std::size_t used_ = 0;
    bool headerRead_ = false;
    std::uint32_t count_ = 0;
    std::vector<std::string> paths_;
};
