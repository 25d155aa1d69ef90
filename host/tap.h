// tap.h - the receiver's host interface: the services an application calls and
// the entry points the host calls.
//
// On the receiver the services are function-pointer variables that the start-up
// routine fills from the start table of the header record before TAP_Main runs.
// The simulated host (simhost) initialises the same variables with its own
// functions, so application and library code call TAP_MemAlloc(...) alike on
// both. All services run on the one application thread.
#ifndef TROVASK_HOST_TAP_H
#define TROVASK_HOST_TAP_H

#include <cstdint>

extern "C" {

// A file on the receiver's disk, open for reading. Opaque to the application.
typedef struct TapFile TapFile;

// The display's size, and its two field planes: each holds every other row
// (TAP_PLANE_ROWS of them), row starts TAP_ROW_BYTES apart.
constexpr int TAP_SCREEN_WIDTH = 720;
constexpr int TAP_SCREEN_HEIGHT = 576;
constexpr int TAP_PLANE_ROWS = TAP_SCREEN_HEIGHT / 2;
constexpr int TAP_ROW_BYTES = TAP_SCREEN_WIDTH * 2;

// The display's base information, 24 bytes. Word 0 is the address of the
// even-field plane (display rows 0, 2, 4, ...), word 1 that of the odd-field
// plane; each plane holds 288 rows of 720 16-bit pixels, rows 1440 bytes apart.
// The other words are the host's own and are not read.
typedef struct TapOsdBaseInfo {
    std::uint32_t evenPlane;
    std::uint32_t oddPlane;
    std::uint32_t hostWords[4];
} TapOsdBaseInfo;

// Event code of a key event; the key code travels in param1.
enum { TAP_EVENT_KEY = 0x100 };

// Takes a block of at least size bytes, aligned for 32-bit words (and no more
// is promised); its bytes are not cleared. Null when the heap cannot serve it.
// The caller owns the block until TAP_MemFree.
extern void* (*TAP_MemAlloc)(std::uint32_t size);
// Returns a block taken with TAP_MemAlloc.
extern void (*TAP_MemFree)(void* block);

// Opens a file of the disk (a bare name, no folder) for reading from its first
// byte; null when it cannot be opened. Closed with TAP_Hdd_Fclose.
extern TapFile* (*TAP_Hdd_Fopen)(const char* name);
// Reads the next size * count bytes of the file into buf. What it yields, and
// what lands in buf past the file's end, are the host's own: hosts differ, so
// applications use neither.
extern std::uint32_t (*TAP_Hdd_Fread)(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file);
// Closes a file opened with TAP_Hdd_Fopen.
extern void (*TAP_Hdd_Fclose)(TapFile* file);

// Fills the 24-byte base information record of the display.
extern void (*TAP_Osd_GetBaseInfo)(TapOsdBaseInfo* info);

// Formats like the standard formatted print into buf; used with "%d" and one
// int. What it yields is the host's own and is not used.
extern int (*TAP_SPrint)(char* buf, const char* format, ...);

// Hands the thread to the host once; pending events reach TAP_EventHandler
// from inside this call.
extern void (*TAP_SystemProc)(void);
// Leaves the host's normal viewing mode.
extern void (*TAP_ExitNormal)(void);
// Returns the host to its normal viewing mode.
extern void (*TAP_EnterNormal)(void);

// Entry point, called once by the host; yields 0 when everything is released.
std::int32_t TAP_Main(void);
// Event callback, called only from inside TAP_SystemProc. Yields 0 for a key
// event (0x100) and param1 unchanged for every other event.
std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1);

}  // extern "C"

#endif
