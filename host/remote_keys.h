// remote_keys.h - key codes of the receiver's remote control, as its key
// events (0x100) carry them in param1. The values are this project's own;
// applications compare with these names only.
#ifndef TROVASK_HOST_REMOTE_KEYS_H
#define TROVASK_HOST_REMOTE_KEYS_H

enum RemoteKey {
    RKEY_0 = 0x10000,
    RKEY_1, RKEY_2, RKEY_3, RKEY_4, RKEY_5, RKEY_6, RKEY_7, RKEY_8, RKEY_9,
    RKEY_UP = 0x10100,
    RKEY_DOWN,
    RKEY_LEFT,
    RKEY_RIGHT,
    RKEY_OK,
    RKEY_EXIT,
    RKEY_MENU,
    RKEY_INFO,
    RKEY_RED = 0x10200,
    RKEY_GREEN,
    RKEY_YELLOW,
    RKEY_BLUE,
    RKEY_VOL_UP = 0x10300,
    RKEY_VOL_DOWN,
    RKEY_CH_UP,
    RKEY_CH_DOWN,
    RKEY_MUTE,
    RKEY_POWER,
};

#endif
