// charset.h - the applications' character set: the characters of the disk's
// font pictures, left to right, as trovask-font strip draws them by default.
// 79 bytes: the digits, A-Z, a-z, !?.:-+*/<>$()=^, the byte 0xB0 (the degree
// sign) and '@'.
#ifndef TROVASK_APP_CHARSET_H
#define TROVASK_APP_CHARSET_H

constexpr char APP_CHARSET[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!?.:-+*/<>$()=^"
    "\xB0"
    "@";

#endif
