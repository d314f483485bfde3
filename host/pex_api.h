/* The PEX interface: the C ABI between a BBS host and a PEX plug-in.
 *
 * A PEX is a shared library exporting one symbol, LORVEX_PEX_ENTRY_SYMBOL, of
 * type LorvexPexEntry. The host fills a LorvexHostApi table and calls it with
 * the argument count and texts. No C++ types, varargs or exceptions cross this
 * boundary: HostPrint takes one finished text, formatted inside the plug-in.
 * Texts are code page 437 bytes, zero-terminated.
 */
#ifndef LORVEX_HOST_PEX_API_H
#define LORVEX_HOST_PEX_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LORVEX_PEX_API_VERSION 1u
#define LORVEX_PEX_ENTRY_SYMBOL "lorvex_pex_entry"

/* The host's user record: a byte layout of fixed text fields.
 * The offsets of Phone, City, State, Country and DataPhone are the ones the
 * Eliza macros ~p ~y ~s ~c ~# name. None of the fields is a credential. */
typedef struct LorvexUserRecord {
  char Name[36];          /* 0x000 */
  char Alias[36];         /* 0x024 */
  uint16_t SecurityLevel; /* 0x048 */
  uint16_t Reserved0;     /* 0x04A */
  char Phone[22];         /* 0x04C ~p */
  char City[26];          /* 0x062 ~y */
  char State[26];         /* 0x07C ~s */
  char Country[26];       /* 0x096 ~c */
  char Reserved1[324];    /* 0x0B0 */
  char DataPhone[26];     /* 0x1F4 ~# */
  char Reserved2[6];      /* 0x20E */
} LorvexUserRecord;

/* Kinds of key hook; the door installs kind 6, the sysop's extended keys. */
#define LORVEX_HOOK_SYSOP_KEYS 6

/* A sysop-key hook: key is scan code x 256; returns 1 when it handled the key
 * by leaving to a shell, else 0 (the host then may do its own action). */
typedef int (*LorvexKeyHook)(void* hookContext, int key);

typedef struct LorvexHostApi {
  uint32_t size;    /* sizeof(LorvexHostApi) as the host built it */
  uint32_t version; /* LORVEX_PEX_API_VERSION */
  void* host;       /* passed back as the first argument of every operation */

  void (*HostPutChar)(void* host, uint8_t ch);
  void (*HostPrint)(void* host, const char* text);
  void (*HostSetColor)(void* host, uint8_t attribute);
  void (*HostGotoXY)(void* host, int column, int row);
  void (*HostClearToEol)(void* host);
  void (*HostLocalOutput)(void* host, int on);
  void (*HostRemoteOutput)(void* host, int on);
  int (*HostGetKey)(void* host);
  int (*HostKeyWasRemote)(void* host);
  int (*HostPollKey)(void* host);
  int (*HostWaitForKeys)(void* host, const char* keys);
  void (*HostInputLine)(void* host, char* buffer, int maxLength, int mode);
  int (*HostAskYesNo)(void* host, int defaultYes);
  void (*HostListStart)(void* host);
  int (*HostListLine)(void* host);
  void (*HostDelay)(void* host, uint32_t milliseconds);
  void (*HostMenuFunction)(void* host, int number, const char* data);
  int (*HostShowScreenFile)(void* host, const char* path, const char* options);
  int (*HostReadIniKey)(void* host, const char* file, const char* key, char* buffer, int maxLength);
  void (*HostLogLine)(void* host, int level, const char* text);
  void (*HostFreezeTime)(void* host);
  void (*HostUnfreezeTime)(void* host);
  void (*HostInstallKeyHook)(void* host, int kind, LorvexKeyHook hook, void* hookContext);
  void (*HostRemoveKeyHook)(void* host, int kind, LorvexKeyHook hook, void* hookContext);
  uint32_t (*HostMemoryFree)(void* host);
  const char* (*HostItemText)(void* host, int item);
  /* The exit operation: the plug-in is ending at once with this code. The
   * host records it; the plug-in's start-up then returns to the host. */
  void (*HostExit)(void* host, int code);

  LorvexUserRecord* HostUser;
  const char* HostSysopName;
  const char* HostHomeDir; /* ends in "/" */
  const char* HostLogDir;  /* ends in "/" */
  uint16_t* HostChatFlag;
} LorvexHostApi;

typedef int (*LorvexPexEntry)(const LorvexHostApi* api, int argc, const char* const* argv);

#ifdef __cplusplus
}
#endif

#endif
