/*
 * The calling interface between the food-shop program (the host) and its plug-in libraries.
 * Plain C so that a plug-in can be written against it without the host's headers; a plug-in
 * written with Qt casts the opaque pointers back to Qt types itself.
 *
 * A plug-in exports entries of type FmPluginEntry under the names the settings file or the
 * calling window names (for example "show_DLL_From"). For every call the host:
 *   1. loads the library from the program folder,
 *   2. looks the entry up by name,
 *   3. writes "err" into the result buffer and calls the entry once,
 *   4. copies the result text and unloads the library.
 * So nothing a plug-in keeps in memory survives from one call to the next; what must persist
 * has to be stored in a database or file. The call is synchronous and made on the host's user
 * interface thread; windows the plug-in opens must be modal and closed before it returns. All
 * pointers in the call, the strings included, are valid only until the entry returns.
 *
 * Connection names are those of the host's QSqlDatabase connections in the same process: a
 * plug-in reaches them with QSqlDatabase::database(name) and must neither close nor remove
 * them. The shapes differ only in which names are set (NULL means not passed):
 *   shape 1 (FM_PLUGIN_SHAPE_ONE_CONNECTION, extension menu items and calls from windows):
 *       main_connection only. It is the connection the caller chose: normally
 *       "MainConnection", for the member-card reading of the search window the member
 *       database, which is "MainConnection" too unless members live in a separate database.
 *   shape 2 (FM_PLUGIN_SHAPE_THREE_CONNECTIONS, plug-in menu items):
 *       main_connection, settings_connection, print_connection.
 *   shape 3 (FM_PLUGIN_SHAPE_FOUR_CONNECTIONS, advanced menu items):
 *       all four, member_connection being "MainConnection" when members share the business
 *       database.
 */
#ifndef FOODMGR_PLUGIN_H
#define FOODMGR_PLUGIN_H

#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised when a field changes meaning or moves; fields are only ever appended within one
 * version, so a plug-in may read any field that ends within struct_size. */
#define FM_PLUGIN_ABI_VERSION 1u

#if defined(_WIN32)
#define FM_PLUGIN_EXPORT __declspec(dllexport)
#else
#define FM_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

enum {
    FM_PLUGIN_SHAPE_ONE_CONNECTION = 1,
    FM_PLUGIN_SHAPE_THREE_CONNECTIONS = 2,
    FM_PLUGIN_SHAPE_FOUR_CONNECTIONS = 3
};

/* The logged-in operator, read-only. Texts are UTF-8 and never NULL (empty when unset). */
typedef struct FmPluginOperator
{
    const char *user_name;        /* login name */
    const char *role;             /* role name */
    const char *role_permissions; /* "%name%%name%..." */
    const char *areas;            /* "全部" or the granted area names */
    const char *full_name;
    const char *department;
    const char *password_digest; /* MD5, lower-case hexadecimal */
    const char *warehouse;       /* the operator's warehouse or "全部" */
    const char *file_host;       /* file-transfer host, usually empty */
    int32_t file_port;           /* file-transfer port */
} FmPluginOperator;

typedef struct FmPluginCall
{
    uint32_t struct_size; /* sizeof(FmPluginCall) as the host was built */
    uint32_t abi_version; /* FM_PLUGIN_ABI_VERSION of the host */
    uint32_t shape;       /* FM_PLUGIN_SHAPE_*: tells which connection names are set */

    void *application; /* the host's QApplication* (QCoreApplication* without a display) */
    void *screen;      /* the primary QScreen*, NULL without a display */

    const char *main_connection;
    const char *settings_connection;
    const char *print_connection;
    const char *member_connection;

    /* Leading text of the host's select statements, passed on unchanged. */
    const char *statement_prefix;
    /* UTF-8, never NULL: the terminal identifier for menu items and data import, the goods
     * name for the stock-limit window, empty for member-card reading. */
    const char *parameter;
    /* The calling window as QWidget*; plug-in windows use it as their modal parent. */
    void *parent_window;

    FmPluginOperator user;

    /* The host's current date-time (its clock, local time) as days since 1899-12-30
     * 00:00; the fraction is the time of day (0.5 = noon). */
    double server_now_days;

    /* Where the entry leaves its zero-terminated UTF-8 result. It holds "err" on entry;
     * the entry writes at most result_capacity bytes including the terminating zero. A
     * result that is not valid UTF-8 reaches the caller as an empty text. */
    char *result;
    uint32_t result_capacity;
} FmPluginCall;

typedef void (*FmPluginEntry)(const FmPluginCall *call);

/* Copies text into the call's result buffer, cut at a character boundary when it does not
 * fit, so a long result arrives shortened but still valid UTF-8. */
static inline void fm_plugin_set_result(const FmPluginCall *call, const char *text)
{
    size_t length;
    if (call->result == NULL || call->result_capacity == 0)
        return;
    length = strlen(text);
    if (length >= call->result_capacity) {
        length = call->result_capacity - 1;
        /* Back off over continuation bytes (10xxxxxx) to the first byte of the character
         * that would be split, and leave that character out. */
        while (length > 0 && ((unsigned char)text[length] & 0xC0u) == 0x80u)
            --length;
    }
    memcpy(call->result, text, length);
    call->result[length] = '\0';
}

#ifdef __cplusplus
}
#endif

#endif /* FOODMGR_PLUGIN_H */
