// rename.h - renaming channels of the channel list: the names given, and
// the edit field with multi-tap in which one is typed.
//
// Red on a channel opens the field under the details box with the
// channel's name; the digit keys type (green the case, yellow digits, left
// and right move, red deletes), OK keeps the name, exit leaves it as it was.
// The last RENAME_KEPT names given are kept; an older one gives way.
#ifndef TROVASK_APP_CHANLIST_RENAME_H
#define TROVASK_APP_CHANLIST_RENAME_H

#include "fntprim.h"

#include <cstdint>

constexpr std::int32_t RENAME_KEPT = 8;
constexpr std::int32_t RENAME_LENGTH = 20;

// Sets renaming up for font (null: no renaming); nothing is renamed yet.
void renameOpen(Font* font, std::int32_t background);
// Gives channels the names of the packed data file fileName (trovask-data
// pack): UTF-8 lines "NUMBER NAME", the number as the list shows it (1 ...),
// the name cut to RENAME_LENGTH codes of the font's page. Nothing is given
// when the file is missing or refused; a line without a number in range, a
// blank and a name gives nothing. Yields the names given.
std::int32_t renameLoad(const char* fileName);
// Releases what renameOpen took.
void renameClose(void);
// Opens the field on channel n with the name it shows now.
void renameStart(std::int32_t n, const char* name);
// Yields true while the field is open.
bool renameActive(void);
// One pass's key (0: none) for the open field; yields the channel renamed
// when OK closed it, else -1.
std::int32_t renameKey(std::int32_t key);
// Writes the name given to channel n into name (size bytes) and yields
// true; false, name untouched, for a channel not renamed.
bool renameLookup(std::int32_t n, char* name, std::int32_t size);

#endif
