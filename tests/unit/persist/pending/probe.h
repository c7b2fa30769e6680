// What a test may see of a pending list's insides: which path its walks took, how
// often it built its index, and where its rehearsal marks stand.
#pragma once

#include <cstdint>

#include "persist/pending/pending_list.h"

struct PendingListProbe {
    static NameIndex::Builds IndexBuilds(const PendingList& list) { return list.index_.BuildsMade(); }
    static bool IndexBuilt(const PendingList& list) { return list.index_.Built(); }
    static bool HasRehearsalHeads(const PendingList& list) { return list.index_.HasRehearsalHeads(); }
    static bool RestoreInStoredOrder(const PendingList& list) { return list.restore_.InStoredOrder(); }
    static bool RehearsalInStoredOrder(const PendingList& list) { return list.rehearsal_.InStoredOrder(); }
    static std::uint32_t RestoreKeptAside(const PendingList& list) { return list.restore_.KeptAsideCount(); }
    static std::uint32_t RehearsalKeptAside(const PendingList& list) { return list.rehearsal_.KeptAsideCount(); }
    // The next rehearsal's mark follows this one.
    static void StartRehearsalsAfter(PendingList& list, EntryArena::Mark last) { list.marks_.StartAfter(last); }
};
