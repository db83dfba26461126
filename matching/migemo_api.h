// Our own declarations of the C/Migemo entry points the picker calls.
#pragma once

// A migemo.dll for 32-bit Windows exports __stdcall functions; everywhere else
// the library uses the C convention.
#if defined(_WIN32) && !defined(_WIN64)
#define ZELVO_MIGEMO_CALL __stdcall
#else
#define ZELVO_MIGEMO_CALL
#endif

extern "C" {
struct MigemoObject;
typedef MigemoObject*(ZELVO_MIGEMO_CALL* MigemoOpenFunction)(const char* dictionary);
typedef void(ZELVO_MIGEMO_CALL* MigemoCloseFunction)(MigemoObject* migemo);
typedef unsigned char*(ZELVO_MIGEMO_CALL* MigemoQueryFunction)(MigemoObject* migemo,
                                                                const unsigned char* query);
typedef void(ZELVO_MIGEMO_CALL* MigemoReleaseFunction)(MigemoObject* migemo,
                                                        unsigned char* expression);
// Non-zero once a dictionary has been read; migemo_open gives a handle even without one.
typedef int(ZELVO_MIGEMO_CALL* MigemoIsEnableFunction)(MigemoObject* migemo);
}
