/*
 * Turns what an instance knows into the lines of its About text: its name and purpose, what the
 * load did, a note for hosts of version 0, and the last save. The start state picks the middle
 * part, and for a loaded block restoreRan chooses between what is still to come and what has
 * happened. All helpers append to the one BoundedText, so the order of the calls is the order of
 * the text, and when the buffer is full it is the later lines that are lost.
 */
#include "machine/about_text.h"

#include "machine/host_profile.h"
#include "machine/machine_name.h"
#include "persist/block/block_format.h"
#include "persist/block/block_reader.h"
#include "persist/pending/pending_entry.h"
#include "persist/pending/pending_list.h"

namespace {

using End = BlockReading::End;

// "no mute states", "1 mute state", "6 mute states".
BoundedText& Count(BoundedText& text, std::size_t n, const char* one, const char* many) noexcept {
    // Zero takes the plural, and the text is returned so that the caller's sentence can go on in
    // the same chain.
    if (n == 0) return text.Add("no ").Add(many);
    return text.Number(static_cast<std::int64_t>(n)).Add(' ').Add(n == 1 ? one : many);
}

void WriteNew(const AboutFacts& facts, BoundedText& text) noexcept {
    text.Add("Added to the song since the song was loaded");
    if (facts.host.KeepsMuteStates())
        text.Add(": the song's mute states and position will be kept from the next save on");
    text.Add(".\n");
}

void WriteBeforeRestore(const AboutFacts& facts, BoundedText& text) noexcept {
    const BlockReading& reading = facts.reading;
    // The inner Add runs before Count, since its result is Count's argument. With 6 records and
    // position 128 the line reads "The song brought 6 mute states and position 128."
    Count(text.Add("The song brought "), reading.records, "mute state", "mute states").Add(" and ");
    if (reading.position) {
        text.Add("position ").Number(*reading.position).Add(".\n");
    } else {
        text.Add("no position.\n");
    }
    // The host profile decides which moment is promised, and WriteAfterRestore tests the same
    // value, so both texts name the same moment. Without records nothing is promised.
    const bool atLoadEnd = facts.host.restore == HostProfile::Restore::OnImportFinished;
    if (reading.records > 0)
        text.Add(atLoadEnd ? "The mute states come back as soon as the host has loaded the whole song.\n"
                           : "The mute states come back as soon as the song starts playing.\n");
}

void WriteUnmatched(const PendingList& pending, BoundedText& text) noexcept {
    text.Add("Stored machines that no machine of the song matched (renamed or deleted since the song was saved):\n");
    // Counts every entry, also those not printed, so that the rest can be told: three entries
    // above kAboutNamesShown end the list with "and 3 more".
    std::size_t shown = 0;
    pending.ForEach([&](const PendingEntry& entry) {
        if (shown++ < kAboutNamesShown) text.Add("  ").Name(entry.Text(), kAboutNameBytesShown).Add('\n');
    });
    if (shown > kAboutNamesShown)
        text.Add("  and ").Number(static_cast<std::int64_t>(shown - kAboutNamesShown)).Add(" more\n");
    text.Add("Saving the song now keeps the current names.\n");
}

// A host that remembers the record it first gave for a name (ReBuzz's engine) gave
// records that could not be used: why, and which names.
void WriteLeftOut(const LeftOut& leftOut, BoundedText& text) noexcept {
    // Begins with a colon because it continues a sentence the caller left open, after "went to no
    // machine" or after the number of machines left out of a save.
    text.Add(leftOut.unchecked
                 ? ": a machine of the song has a name longer than 255 bytes, too long to ask ReBuzz about, so "
                   "the machine it gave for each name could not be checked"
                 : ": for each of these names ReBuzz gave a machine that carries another name now (renamed or "
                   "deleted since this machine first asked for the name)");
    text.Add(". ReBuzz keeps its own record of mute states.\n");
    // NameStart gets the name's full size beside its first bytes, so that a shortened name still
    // tells how many bytes are not shown.
    leftOut.names.ForEach([&](std::string_view start, std::size_t size) {
        text.Add("  ").NameStart(start, size).Add('\n');
    });
    if (leftOut.names.Count() > kAboutNamesShown)
        text.Add("  and ").Number(static_cast<std::int64_t>(leftOut.names.Count() - kAboutNamesShown)).Add(" more\n");
}

void WriteAfterRestore(const AboutFacts& facts, BoundedText& text) noexcept {
    const BlockReading& reading = facts.reading;
    // This case comes before the test of positionTook: a host whose position is never set would
    // otherwise get the line that says its position cannot be reached.
    if (reading.position && facts.host.position == HostProfile::Position::NeverSet) {
        text.Add("The song brought position ").Number(*reading.position)
            .Add(", which this machine leaves to the host: it sets its own after a load.\n");
    } else if (reading.position && !facts.positionTook) {
        text.Add("The song brought position ").Number(*reading.position)
            .Add(", which this machine could not set: this host's position cannot be reached.\n");
    } else if (reading.position) {
        text.Add("When the song was loaded, this machine set position ").Number(*reading.position).Add(".\n");
    } else {
        text.Add("The song brought no position.\n");
    }
    // Everything below tells what became of stored mute states, so without any the text ends here.
    if (reading.records == 0) {
        text.Add("The song brought no mute states.\n");
        return;
    }
    const bool atLoadEnd = facts.host.restore == HostProfile::Restore::OnImportFinished;
    text.Add(atLoadEnd ? "When the host had loaded the whole song, it gave back "
                       : "When the song started playing, it gave back ")
        .Number(static_cast<std::int64_t>(facts.restored));
    // The noun agrees with the total, not with the number given back: "4 of 6 stored mute states",
    // "1 of 1 stored mute state". The total is above 0 here.
    Count(text.Add(" of "), reading.records, "stored mute state", "stored mute states").Add(".\n");

    // This count and the two after it get a line only when they are not zero, so a restore without
    // such losses stays short.
    if (facts.matchedNotFound > 0)
        Count(text, facts.matchedNotFound, "stored machine", "stored machines")
            .Add(" matched a machine of the song that the host could not find.\n");
    if (facts.notRenamed > 0)
        Count(text, facts.notRenamed, "stored mute state", "stored mute states")
            .Add(" could not be given back: no memory was left for the names the host gave them.\n");
    if (facts.restoreLeftOut.names.Count() > 0) {
        Count(text, facts.restoreLeftOut.names.Count(), "stored mute state", "stored mute states")
            .Add(" went to no machine");
        WriteLeftOut(facts.restoreLeftOut, text);
    }
    // An empty pending list is not enough for the closing sentence: entries without memory for
    // their new names, or left out over the host's record, rule it out too.
    if (!facts.pending.Empty()) {
        WriteUnmatched(facts.pending, text);
    } else if (facts.notRenamed == 0 && facts.restoreLeftOut.names.Count() == 0) {
        text.Add("Every stored machine was found in the song.\n");
    }
}

// A block the machine could not use whole: what stopped the reading.
void WriteDamage(const BlockReading& reading, BoundedText& text) noexcept {
    // Agrees with the count written before it: "1 mute state before it was used", but "no mute
    // states before it were used".
    const char* verb = reading.records == 1 ? " was used.\n" : " were used.\n";
    switch (reading.end) {
    case End::NameTooLong:
        text.Add("The song's saved data is damaged: a stored name is longer than ")
            .Number(kNameSizeLimit / 1024)
            .Add(" KiB. Reading stopped there; ");
        Count(text, reading.records, "mute state", "mute states").Add(" before it").Add(verb);
        return;
    case End::NoMemory:
        text.Add("Reading the song's saved data stopped early: no memory was left. ");
        Count(text, reading.records, "mute state", "mute states").Add(" before it").Add(verb);
        return;
    // Neither end adds a line here; WriteLoaded has already told of OtherVersion and returned
    // before this call.
    case End::Terminator:
    case End::OtherVersion:
        return;
    }
}

void WriteLoaded(const AboutFacts& facts, BoundedText& text) noexcept {
    const BlockReading& reading = facts.reading;
    // Tested first, because nothing was taken from such a block and the lines about restore and
    // damage would have nothing to tell.
    if (reading.end == End::OtherVersion) {
        if (reading.version == 0) {
            // An empty block reads as version 0 too: the machine cannot tell the two apart.
            text.Add("The song's saved data for this machine is empty: the song was saved on a host that does not "
                     "save mute states (one that reports version 0), or the data was lost. It brought no mute "
                     "states and no position.\n");
        } else {
            text.Add("The song's saved data has version ").Number(reading.version)
                .Add(", which this machine does not read: nothing was taken from it.\n");
        }
        return;
    }
    // Unlike OtherVersion, a newer version that was still read does not end the account: this line
    // only explains why no position came with it.
    if (reading.version > kBlockVersion)
        text.Add("The song's saved data has version ").Number(reading.version)
            .Add(", newer than this machine: it was read as version ").Number(kOldestBlockVersion)
            .Add(", without a position.\n");
    if (facts.restoreRan) {
        WriteAfterRestore(facts, text);
    } else {
        WriteBeforeRestore(facts, text);
    }
    // Comes last, as it qualifies the numbers given above; a reading that ended at the terminator
    // adds nothing.
    WriteDamage(reading, text);
}

}  // namespace

void WriteAboutText(const AboutFacts& facts, BoundedText& text) noexcept {
    text.Add(kMachineName).Add(' ').Add(KEEPER_VERSION).Add('\n');
    text.Add("Keeps in the song which of its machines are muted, and the song position,\n"
             "and puts them back when the song is loaded.\n\n");
    switch (facts.start) {
    case AboutFacts::Start::NotYet: text.Add("The host has not started this machine yet.\n"); break;
    case AboutFacts::Start::New: WriteNew(facts, text); break;
    case AboutFacts::Start::Loaded: WriteLoaded(facts, text); break;
    }
    if (facts.host.version == 0)  // so reported: before init the version is not known
        text.Add("\nThis host reports version 0: mute states are not saved on this host.\n");
    // Independent of the start state, so a machine new to the song tells of its saves too. A save
    // without records reads "Last save: no machines recorded."
    if (facts.saved) {
        Count(text.Add("\nLast save: "), facts.recorded, "machine recorded", "machines recorded").Add(".\n");
        if (facts.saveLeftOut.names.Count() > 0) {
            // Leaves the line open for WriteLeftOut, which gives the reason and the names.
            Count(text.Add("Left out of it: "), facts.saveLeftOut.names.Count(), "machine", "machines");
            WriteLeftOut(facts.saveLeftOut, text);
        }
    }
    // The parts above end their lines with a break, so one is left over at the end.
    text.EndLines();
}
