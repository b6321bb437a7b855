// The aliases DOS sees long names under (NEWSLE~1.TXT), given over the
// whole of a directory's listing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/posix/directory_listing.h"

namespace tamsek::host {

// Bytes of the name before its last '.' (a leading '.' starts no
// extension).
std::size_t StemLength(const char* name, std::size_t n);

// Whether the small-letter spelling of `sjis` converts to the hostLen
// bytes of `host`.
bool LowerSpelled(const char* host, std::size_t hostLen, const char* sjis);

// Gives every long name of the `count` names its alias: the stem's first
// short-name characters, '~' and the lowest number not yet taken for that
// start (by an 8.3 name or an alias given before), then the first
// characters of the extension. Stems are numbered in byte order of their
// Shift-JIS form, so an unchanged directory always gets the same aliases;
// all names of one host stem share its alias stem (newsletter.txt and
// newsletter.htm are NEWSLE~1.TXT and NEWSLE~1.HTM). `longNames` holds the
// places of the longCount long names (in `names`, whose host names and
// Shift-JIS forms are in `text`); the order of its places changes. A long
// name that no number is left for keeps an empty DOS name. An alias whose
// long name has its extension in small letters, as the program spells it,
// is marked kLowerSpelled: that long name is the one the alias opens, as
// for an 8.3 name.
void GiveAliases(ListedName* names, int count, const char* text, std::uint32_t* longNames, int longCount);

}  // namespace tamsek::host
