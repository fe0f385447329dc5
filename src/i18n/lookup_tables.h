#pragma once
// The raw lookup tables behind lookupText() and lookupKey() of language.h.

#include <cstddef>

// One entry: an integer key and the four language members; nullptr is a missing member.
struct LookupEntry {
    int key;
    const char *en;
    const char *de;
    const char *fr;
    const char *cz;
};

// Entry 0 of every table is the not-found entry. Any table number other than
// kTableDialogs and kTableMapEditor gives a table holding only that entry.
struct LookupTable {
    const LookupEntry *entries;
    std::size_t size;
};
LookupTable lookupTable(int table);

// The English text of the not-found entry, which every language shows.
extern const char *const kTextNotFound;
