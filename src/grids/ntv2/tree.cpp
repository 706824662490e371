// The sub-grid tree: each sub-grid linked to its parent by name, children chained in file order
// below their parent and the top-level sub-grids in a chain of their own. Parents are found
// through a table of names and the chains are walked once each, so that a file of a hundred
// thousand sub-grids links in milliseconds.

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "grids/ntv2/internal.h"

namespace korimba::ntv2_internal {
namespace {

const std::string kNone = "NONE    ";
const std::string kBlankName = "        ";

// A name as the matching compares it: with its ASCII letters upper-cased.
std::string nameKey(const std::string& name) {
    return asciiUppercase(name);
}

// The first two active sub-grids of each name in file order: a sub-grid's parent is the first of
// its parent's name other than itself.
using NameTable = std::unordered_map<std::string, std::array<int, 2>>;

NameTable nameTable(const std::vector<NTv2SubGrid>& subs) {
    NameTable table;
    table.reserve(subs.size());
    for (int i = 0; i < static_cast<int>(subs.size()); ++i) {
        if (!subs[i].active) {
            continue;
        }
        std::array<int, 2>& first =
            table.try_emplace(nameKey(subs[i].name), std::array{-1, -1}).first->second;
        if (first[0] < 0) {
            first[0] = i;
        } else if (first[1] < 0) {
            first[1] = i;
        }
    }
    return table;
}

int findParent(const NameTable& table, const std::string& parentName, int self) {
    const auto it = table.find(nameKey(parentName));
    if (it == table.end()) {
        return -1;
    }
    return it->second[0] != self ? it->second[0] : it->second[1];
}

// Whether some parent chain comes back on itself. Each sub-grid is walked over once: a walk stops
// at a top-level sub-grid or at one already known to lead to the top level.
bool hasParentLoop(const std::vector<NTv2SubGrid>& subs) {
    enum : char { kUnknown, kOnWalk, kReachesTop };
    std::vector<char> state(subs.size(), kUnknown);
    std::vector<int> walk;
    for (int i = 0; i < static_cast<int>(subs.size()); ++i) {
        if (!subs[i].active) {
            continue;
        }
        walk.clear();
        int p = i;
        while (p >= 0 && state[p] == kUnknown) {
            state[p] = kOnWalk;
            walk.push_back(p);
            p = subs[p].parent;
        }
        if (p >= 0 && state[p] == kOnWalk) {
            return true;
        }
        for (int w : walk) {
            state[w] = kReachesTop;
        }
    }
    return false;
}

int linkTree(NTv2Grid& grid) {
    std::vector<NTv2SubGrid>& subs = grid.subGrids;
    const int n = grid.subGridCount();
    const NameTable names = nameTable(subs);
    int lastTop = -1;
    grid.topLevelCount = 0;
    grid.firstTopLevel = -1;
    for (int i = 0; i < n; ++i) {
        NTv2SubGrid& s = subs[i];
        if (!s.active) {
            continue;
        }
        s.parent = -1;
        s.firstChild = -1;
        s.nextSibling = -1;
        if (s.name == kBlankName) {
            grid.integrityFlags |= kNTv2FlagBlankName;
        }
        for (;;) {
            if (equalIgnoringAsciiCase(s.parentName, kNone)) {
                ++grid.topLevelCount;
                if (lastTop < 0) {
                    grid.firstTopLevel = i;
                } else {
                    subs[lastTop].nextSibling = i;
                }
                lastTop = i;
                break;
            }
            if (s.parentName == s.name) {
                return kNTv2InvalidParentName;
            }
            const int found = findParent(names, s.parentName, i);
            if (found >= 0) {
                s.parent = found;
                ++subs[found].childCount;
                break;
            }
            if (s.parentName == kBlankName) {
                s.parentName = kNone;
                if (grid.keepHeaders && i < static_cast<int>(grid.subFileHeaders.size()) &&
                    grid.subFileHeaders[i].size() >= 32) {
                    std::memcpy(grid.subFileHeaders[i].data() + 24, kNone.data(), 8);
                }
                grid.integrityFlags |= kNTv2FlagBlankParent;
                continue;  // processed again, now as top-level
            }
            return kNTv2ParentNotFound;
        }
    }
    if (grid.topLevelCount == 0) {
        return kNTv2NoTopLevelParent;
    }
    // Without a loop no chain is longer than the sub-grids that are not top-level.
    if (hasParentLoop(subs)) {
        return kNTv2ParentLoop;
    }
    // Children are chained in file order; top-level sub-grids already use nextSibling for their
    // own chain, children never are top-level.
    std::vector<int> lastChild(subs.size(), -1);
    for (int c = 0; c < n; ++c) {
        const int p = subs[c].parent;
        if (!subs[c].active || p < 0) {
            continue;
        }
        if (lastChild[p] < 0) {
            subs[p].firstChild = c;
        } else {
            subs[lastChild[p]].nextSibling = c;
        }
        lastChild[p] = c;
    }
    return kNTv2Ok;
}

}  // namespace

int linkParents(NTv2Grid& grid) {
    try {
        return linkTree(grid);
    } catch (const std::bad_alloc&) {
        return kNTv2NoMemory;
    }
}

void unlinkGrid(NTv2Grid& grid) {
    grid.firstTopLevel = -1;
    grid.topLevelCount = 0;
    for (NTv2SubGrid& s : grid.subGrids) {
        s.parent = -1;
        s.firstChild = -1;
        s.nextSibling = -1;
        s.childCount = 0;
    }
}

}  // namespace korimba::ntv2_internal
