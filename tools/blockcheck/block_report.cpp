// The block checker's report: each field at its byte offset, the problems, and the
// verdict, in the words that the command prints.
#include <algorithm>
#include <cstdio>

#include "kit/hex.h"
#include "tools/blockcheck/block_decode.h"

namespace blockcheck {

namespace {

// Sizes and offsets print unsigned, while versions, positions and counts keep their sign: a count
// of -1 prints as "-1", not as a huge number.
std::string Str(std::size_t value) { return std::to_string(value); }
std::string Str(std::int32_t value) { return std::to_string(value); }

// Shared by the call that shows the name and the sum of bytes left out after it, so the two agree.
constexpr std::size_t kShownNameBytes = 256;

// The widths 8 and 12 match the heading in FormatReport. Only the offset and field go through the
// fixed buffer; the value is appended to the string, so a long name is not cut.
std::string Line(std::size_t offset, const std::string& field, const std::string& value) {
    char head[48];
    std::snprintf(head, sizeof head, "%8zu  %-12s", offset, field.c_str());
    return head + value + "\n";
}

std::string RecordValue(const DecodedRecord& record) {
    std::string value = "n " + Str(record.n) + (record.countBytes < 4 ? " (cut off)" : "") + "  mute " +
                        Str(std::int32_t{record.mute}) + (record.hasMute ? "" : " (missing)") + "  name \"";
    // The one terminating zero is the writer's form, not part of the name.
    std::vector<std::uint8_t> shown = record.name;
    const std::string termination = DescribeTermination(record);
    // Compares with DescribeTermination's exact wording, so change both together. That answer
    // needs a zero as the last byte present, so there is a byte to pop: n 5 with "Kick" and a zero
    // shows as "Kick".
    if (termination == "zero-terminated") shown.pop_back();
    value += ShowBytes(shown, kShownNameBytes) + "\"";
    // Counted after the pop: 300 bytes without a zero give "(44 more bytes)", while 256 bytes and
    // their terminating zero give no such note.
    if (shown.size() > kShownNameBytes) value += "... (" + Counted(shown.size() - kShownNameBytes, "more byte", "more bytes") + ")";
    return value + " (" + termination + ")";
}

std::string Verdict(const DecodedBlock& block) {
    // Tested before the general case: the decoder notes a problem for every other way to this end,
    // so only a whole version 0 with nothing after it gets here.
    if (block.Good() && block.end == ReadEnd::OtherVersion)
        return "good: the empty block that the machine writes while its host reports version 0; a reader takes "
               "version 0 from it, sets no position and restores no mute state\n";
    if (block.Good())
        return "good: a reader takes every byte as its writer meant (" +
               Counted(block.records.size(), "record", "records") + ")\n";
    return "bad: a reader would stop early or read this block otherwise than its writer meant\n";
}

}  // namespace

std::string Counted(std::size_t count, const char* one, const char* many) {
    return Str(count) + " " + (count == 1 ? one : many);
}

std::string ShowBytes(const std::vector<std::uint8_t>& bytes, std::size_t limit) {
    return kit::Escaped(bytes.data(), bytes.size(), limit);
}

std::string DescribeTermination(const DecodedRecord& record) {
    const auto n = static_cast<std::size_t>(record.n);
    // The cut cases come before the search for a zero, since a zero inside a cut name would
    // otherwise be described as if the whole name were there.
    if (record.name.empty() && n == 1) return "its one byte is not there; a reader takes it as a zero";
    if (record.name.empty() && n > 0) return "none of its " + Str(n) + " bytes are there; a reader takes them all as zeros";
    if (record.name.size() < n) {
        // With n 5 and 3 bytes there, the text ends "the other 2 as zeros".
        const std::size_t missing = n - record.name.size();
        return "cut off after " + Str(record.name.size()) + " of its " + Str(n) + " bytes; a reader takes the other " +
               (missing == 1 ? std::string("one as a zero") : Str(missing) + " as zeros");
    }
    const auto zero = std::find(record.name.begin(), record.name.end(), std::uint8_t{0});
    if (zero == record.name.end()) return "no terminating zero";
    const auto at = static_cast<std::size_t>(zero - record.name.begin());
    if (at + 1 == record.name.size()) return "zero-terminated";
    // The position counts from 0: in "Ki", a zero, "ck", it is name byte 2.
    return "its text ends at the zero at name byte " + Str(at) + "; the bytes after it take no part in a match";
}

std::string FormatReport(const std::string& fileName, const DecodedBlock& block) {
    std::string out = fileName + ": " + (block.sizeKnown ? "" : "more than ") +
                      Counted(block.size, "byte", "bytes") + "\n";
    out += "  offset  field       value\n";
    if (block.size > 0) out += Line(0, "version", Str(block.version) + (block.hasVersion ? "" : " (cut off)"));
    // A version cut to the bytes E9 03 still reads as 1001 and sets readsPos, but a block of 2
    // bytes has no pos to show; one of 6 bytes shows pos as cut off.
    if (block.readsPos && (block.hasPos || block.size > 4))
        out += Line(4, "pos", Str(block.pos) + (block.hasPos ? "" : " (cut off)"));
    for (std::size_t i = 0; i < block.records.size(); ++i)
        out += Line(block.records[i].offset, "record " + Str(i + 1), RecordValue(block.records[i]));
    const bool endCut = block.endBytes < 4;
    // endBytes stays 0 when the block ends with no byte of a count, or when the walk limit stops
    // the decoder, so no terminator line is made up.
    if (block.end == ReadEnd::Terminator && block.endBytes > 0)
        out += Line(block.endOffset, "terminator",
                    Str(block.endValue) + (block.endValue < 0 ? " (negative count)" : "") + (endCut ? " (cut off)" : ""));
    if (block.end == ReadEnd::NameTooLong)
        out += Line(block.endOffset, "count",
                    Str(block.endValue) + (endCut ? " (cut off; above the name limit)" : " (above the name limit)"));

    for (const Problem& problem : block.problems)
        out += "problem at offset " + Str(problem.offset) + ": " + problem.message + "\n";
    return out + Verdict(block);
}

}  // namespace blockcheck
