// startup.cpp - the start-up routine of the receiver's image (start-table word 0)
// and the TAP_ service variables it fills. Part of the receiver's image only:
// on the desk the simulated host defines the same variables.
//
// The host has written the service addresses into words 11-20 of the start
// table (host/tapimage.h) before it calls _tap_start. Nothing of the
// application runs before: the bss is cleared here, so every module starts
// from its zero state as the language promises, and TAP_Main follows.
#include "header.h"
#include "tap.h"
#include "tapimage.h"

extern "C" {

// Bounds of the bss, from host/tap.ld.
extern std::uint8_t __bss_start[];
extern std::uint8_t _end[];

void* (*TAP_MemAlloc)(std::uint32_t size);
void (*TAP_MemFree)(void* block);
TapFile* (*TAP_Hdd_Fopen)(const char* name);
std::uint32_t (*TAP_Hdd_Fread)(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file);
void (*TAP_Hdd_Fclose)(TapFile* file);
void (*TAP_Osd_GetBaseInfo)(TapOsdBaseInfo* info);
int (*TAP_SPrint)(char* buf, const char* format, ...);
void (*TAP_SystemProc)(void);
void (*TAP_ExitNormal)(void);
void (*TAP_EnterNormal)(void);

// Clears the bss, binds the services from the start table and runs TAP_Main;
// yields what TAP_Main yields.
std::int32_t _tap_start(void);

}  // extern "C"

// The service pointer of start-table word `word`.
template <typename Service>
static void bindService(Service* service, std::uint32_t word) {
    *service = reinterpret_cast<Service>(_tapHeaderRecord.__startPoint[word]);
}

std::int32_t _tap_start(void) {
    for (std::uint8_t* p = __bss_start; p != _end; ++p) *p = 0;

    bindService(&TAP_MemAlloc, TAP_START_MEM_ALLOC);
    bindService(&TAP_MemFree, TAP_START_MEM_FREE);
    bindService(&TAP_Hdd_Fopen, TAP_START_HDD_FOPEN);
    bindService(&TAP_Hdd_Fread, TAP_START_HDD_FREAD);
    bindService(&TAP_Hdd_Fclose, TAP_START_HDD_FCLOSE);
    bindService(&TAP_Osd_GetBaseInfo, TAP_START_OSD_GET_BASE_INFO);
    bindService(&TAP_SPrint, TAP_START_SPRINT);
    bindService(&TAP_SystemProc, TAP_START_SYSTEM_PROC);
    bindService(&TAP_ExitNormal, TAP_START_EXIT_NORMAL);
    bindService(&TAP_EnterNormal, TAP_START_ENTER_NORMAL);
    return TAP_Main();
}
