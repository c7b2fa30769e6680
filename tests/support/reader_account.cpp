/*
 * Both accounts end as the same Reading, so one comparison and one printed form serve them.
 * MachineReading runs ReadBlockStart and then ReadBlockRecords over a stream, with a host double
 * recording the position call. CheckerReading converts what DecodeBlock returns, spelling that
 * call and the reason for the end in the same words. WrittenFor goes back from decoded content to
 * bytes through kit::Block.
 */
#include "tests/support/reader_account.h"

#include "kit/block.h"
#include "persist/block/block_reader.h"
#include "persist/pending/pending_list.h"
#include "persist/song/position_accessor.h"
#include "tests/support/block_streams.h"
#include "tests/support/host_double.h"

namespace reader_account {

namespace {

// Each text is copied into a string of its own, so the result outlives the list, which is local to
// MachineReading.
std::vector<Kept> EntriesOf(const PendingList& pending) {
    std::vector<Kept> entries;
    pending.ForEach([&](const auto& entry) { entries.push_back({entry.size, std::string(entry.Text()), entry.mute}); });
    return entries;
}

// Reading compares ends as text, so both overloads must use the same words for the same end. "no
// memory" has no counterpart in the checker's overload.
const char* EndName(BlockReading::End end) {
    switch (end) {
    case BlockReading::End::Terminator: return "a terminator";
    case BlockReading::End::OtherVersion: return "another version";
    case BlockReading::End::NameTooLong: return "a name too long";
    case BlockReading::End::NoMemory: return "no memory";
    }
    return "?";
}

const char* EndName(blockcheck::ReadEnd end) {
    switch (end) {
    case blockcheck::ReadEnd::Terminator: return "a terminator";
    case blockcheck::ReadEnd::OtherVersion: return "another version";
    case blockcheck::ReadEnd::NameTooLong: return "a name too long";
    }
    return "?";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Reading& reading) {
    out << "version " << reading.version << ", positions set {";
    for (const std::string& call : reading.positionSets) out << ' ' << call;
    out << " }, entries {";
    for (const Kept& entry : reading.entries)
        out << " (n " << entry.n << ", \""
            << blockcheck::ShowBytes(std::vector<std::uint8_t>(entry.text.begin(), entry.text.end())) << "\", mute "
            << entry.mute << ')';
    return out << " }, ends at " << reading.end << " after " << reading.readTo << " byte(s)";
}

Reading MachineReading(const std::vector<std::uint8_t>& bytes) {
    HostDouble host;
    PositionAccessor position;
    position.Attach(&host);
    PendingList pending;
    BlockInputStream input(bytes);
    BlockReading reading = ReadBlockStart(input);
    if (reading.position) position.Set(*reading.position);  // as init sets it, before the records
    ReadBlockRecords(input, pending, reading);
    return {reading.version, host.CallsNamed("SetPosition"), EntriesOf(pending), EndName(reading.end), input.Consumed()};
}

Reading CheckerReading(const std::vector<std::uint8_t>& bytes) {
    const blockcheck::DecodedBlock block = blockcheck::DecodeBlock(bytes.data(), bytes.size());
    Reading reading{block.version, {}, {}, EndName(block.end), block.readTo};
    // Must match the recorded call letter for letter: 16 gives "SetPosition(16)". Without a
    // position the list stays empty.
    if (block.readsPos) reading.positionSets.push_back("SetPosition(" + std::to_string(block.pos) + ")");
    for (const blockcheck::DecodedRecord& record : block.records) {
        const std::string name(record.name.begin(), record.name.end());
        // "Kick", a zero and "junk" give "Kick", while n is passed on uncut. With no zero, find
        // returns npos and substr keeps the whole name.
        reading.entries.push_back({record.n, name.substr(0, name.find('\0')), record.mute});
    }
    return reading;
}

std::vector<std::uint8_t> WrittenFor(const blockcheck::DecodedBlock& block) {
    kit::Block written;
    written.Version(block.version);
    if (block.readsPos) written.Pos(block.pos);
    for (const blockcheck::DecodedRecord& record : block.records) written.RawRecord(record.name, record.mute);
    // The decoded end value is written back as it was, and a block that had none gets none.
    if (block.hasEnd) written.Word(block.endValue);
    return written.bytes;
}

}  // namespace reader_account
