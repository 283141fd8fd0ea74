/*
 * Builds the path-list message and reads it back as its bytes arrive. EncodePathList keeps the
 * paths that pass the limits, then writes the magic, the count and each path after its length.
 * PathListDecoder adds each piece to buffer_, and step parses from used_. feed then erases the
 * consumed bytes and sets used_ to 0. Because headerRead_, count_ and paths_ keep the progress, a
 * piece that ends inside a number or a path is simply parsed again once more bytes arrive.
 */
#include "app/PathListMessage.h"

#include <algorithm>

namespace
{

constexpr std::string_view kMagic = "VX32";

bool acceptablePath(const std::string& path)
{
    return !path.empty() && path.size() <= kMaxPathBytes && path.find('\0') == std::string::npos;
}

void appendNumber(std::string& out, std::uint32_t number)
{
    // Most significant byte first: 258 becomes the bytes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((number >> shift) & 0xFF);
}

} // namespace

std::string EncodePathList(const std::vector<std::string>& paths)
{
    std::vector<const std::string*> kept;
    // Only the first kMaxPaths acceptable paths are kept, so the count written never exceeds the
    // decoder's limit.
    for (const std::string& path : paths)
        if (acceptablePath(path) && kept.size() < kMaxPaths)
            kept.push_back(&path);
    std::string out(kMagic);
    appendNumber(out, static_cast<std::uint32_t>(kept.size()));
    for (const std::string* path : kept) {
        appendNumber(out, static_cast<std::uint32_t>(path->size()));
        out += *path;
    }
    return out;
}

PathListDecoder::State PathListDecoder::feed(std::string_view bytes)
{
    // Any byte after a complete message spoils it.
    if (state_ == State::Complete && !bytes.empty())
        state_ = State::Invalid;
    if (state_ != State::Incomplete)
        return state_;
    buffer_.append(bytes);
    state_ = step();
    // What has been read is dropped, so a long message is not kept twice.
    buffer_.erase(0, used_);
    used_ = 0;
    return state_;
}

bool PathListDecoder::takeNumber(std::uint32_t& number)
{
    if (buffer_.size() - used_ < 4)
        return false;
    number = 0;
    for (int i = 0; i < 4; ++i)
        number = number << 8 | static_cast<unsigned char>(buffer_[used_ + i]);
    used_ += 4;
    return true;
}

PathListDecoder::State PathListDecoder::step()
{
    if (!headerRead_) {
        // Only the bytes already here are compared, so a wrong first byte makes the message
        // Invalid before all four magic bytes arrive.
        const std::size_t compared = std::min(buffer_.size(), kMagic.size());
        if (buffer_.compare(0, compared, kMagic.substr(0, compared)) != 0)
            return State::Invalid;
        if (buffer_.size() < kMagic.size() + 4)
            return State::Incomplete;
        used_ = kMagic.size();
        // This cannot fail: the size test above guarantees that the four count bytes are there.
        takeNumber(count_);
        if (count_ > kMaxPaths)
            return State::Invalid;
        headerRead_ = true;
    }
    while (paths_.size() < count_) {
        const std::size_t start = used_;
        std::uint32_t length = 0;
        if (!takeNumber(length))
            return State::Incomplete;
        if (length == 0 || length > kMaxPathBytes)
            return State::Invalid;
        if (buffer_.size() - used_ < length) {
            used_ = start; // the length is read again with the rest of the path
            return State::Incomplete;
        }
        std::string path = buffer_.substr(used_, length);
        used_ += length;
        if (!acceptablePath(path))
            return State::Invalid;
        paths_.push_back(std::move(path));
    }
    // Bytes left after the last path make the message Invalid.
    return used_ == buffer_.size() ? State::Complete : State::Invalid;
}
