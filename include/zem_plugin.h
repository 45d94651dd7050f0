/*
 * zem_plugin.h - the C interface between the Kanvo run time (zemrun) and a
 * plug-in: a shared library that adds components to the language.
 *
 * A plug-in exports one function, zem_plugin_entry, which returns a table of
 * the calls below. Texts are UTF-8 and NUL-terminated in both directions. A
 * text a plug-in hands back (through a char ** argument) is allocated by the
 * plug-in and released by the run time with the table's free_str; a text the
 * host hands out is released with ZemHostApi.free_str.
 *
 * The run time finds the plug-in of the class id "Project.Class" as the file
 * libProject.so (or libproject.so) in, in this order, the folder "plugins"
 * beside the program being run, the folder "plugins" beside zemrun, and
 * $XDG_DATA_HOME/Zemrun/plugins. It never copies or registers a file. Loading
 * runs the library's code, so every load first passes the run time's safety
 * check for outside code.
 *
 * Everything runs on the run time's user-interface thread.
 */
#ifndef ZEM_PLUGIN_H
#define ZEM_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this interface; zem_plugin_entry is called with it. */
#define ZEM_PLUGIN_ABI 1

/* Kinds of object a plug-in makes (ZemPluginTable.kinds). */
#define ZEM_KIND_LIBRARY 1u  /* a component without a window, named by a type word (利用) */
#define ZEM_KIND_CONTROL 2u  /* a control on a window: the run time shows what paint draws */
#define ZEM_KIND_MESSAGES 4u /* a control that wants its input events (on_event) */

/* Answers of set_data, get_data, run_cmd and run_func. */
#define ZEM_HANDLED 0  /* done; a value, when asked for, was handed back */
#define ZEM_NOT_MINE 1 /* no such property, command or function: the run time goes on looking */
#define ZEM_FAILED 2   /* handled but failed: the handed-back text is shown as the message */

/* The run time as a plug-in sees it (the host object of the language). */
typedef struct ZemHostApi {
    int abi;    /* ZEM_PLUGIN_ABI */
    void *host; /* passed back as the first argument of every call below */
    /* The value of a value text of the language ("Ａ＋１", "「abc」"). */
    char *(*evaluate)(void *host, const char *text);
    /* Runs one statement of the language. */
    void (*run_statement)(void *host, const char *statement);
    /* A variable's value (an empty text when there is none), and assignment. */
    char *(*get_variable)(void *host, const char *name);
    void (*set_variable)(void *host, const char *name, const char *value);
    /* Reports [message] as an error of the running program under [number]. */
    void (*report)(void *host, const char *message, int number);
    /* Runs the program's event procedure of [object] (the pointer create
     * returned) for [event], for example "クリック": the procedure named
     * NAMEをクリック where NAME is the name the program knows the object by. */
    void (*raise_event)(void *host, void *object, const char *event);
    /* Asks for the control of [object] to be painted again. */
    void (*repaint)(void *host, void *object);
    void (*free_str)(void *host, char *text);
} ZemHostApi;

/* Input events of a control (ZEM_KIND_MESSAGES). Coordinates are pixels
 * from the control's top left corner. */
enum {
    ZEM_EVENT_MOUSE_DOWN = 1,
    ZEM_EVENT_MOUSE_UP = 2,
    ZEM_EVENT_CLICK = 3,
    ZEM_EVENT_DOUBLE_CLICK = 4,
    ZEM_EVENT_MOUSE_MOVE = 5,
    ZEM_EVENT_KEY_DOWN = 6,
    ZEM_EVENT_KEY_UP = 7
};

/* A copy of one event; the plug-in may not keep the pointer. */
typedef struct ZemEvent {
    int type;
    int x, y;
    int button;    /* 1 left, 2 right, 4 middle */
    int key;       /* the key code of key events (Windows virtual-key numbers) */
    int modifiers; /* 1 Shift, 2 Ctrl, 4 Alt */
} ZemEvent;

typedef struct ZemPluginTable {
    int abi;        /* ZEM_PLUGIN_ABI */
    unsigned kinds; /* ZEM_KIND_* */
    /* Makes an object of [class_name] ("Project.Class"); NULL when it cannot.
     * [host] stays valid until destroy. */
    void *(*create)(const char *class_name, const ZemHostApi *host);
    void (*destroy)(void *object);
    /* A property write: the value as text, as a number, and as written in
     * the program. At creation the run time sets "オブジェクト名" to the name
     * the program knows the object by. */
    int (*set_data)(void *object, const char *name, const char *normal, double number, const char *plain,
                    char **message);
    /* A property read: the value in *value. */
    int (*get_data)(void *object, const char *name, char **value);
    /* A command addressed to the object: the verb and the object text. */
    int (*run_cmd)(void *object, const char *verb, const char *object_text, char **message);
    /* OBJECTのNAME（ARGUMENTS）: the value in *value. */
    int (*run_func)(void *object, const char *name, const char *arguments, char **value);
    /* Controls: the size of the control changed (may be NULL). */
    void (*container_changed)(void *object, int width, int height);
    /* Controls: draws the control into 32-bit ARGB pixels (0xAARRGGBB),
     * [stride] pixels a row. Returns 0 when it drew nothing. */
    int (*paint)(void *object, unsigned *pixels, int width, int height, int stride);
    /* ZEM_KIND_MESSAGES: returns non-zero when it handled the event. */
    int (*on_event)(void *object, const ZemEvent *event);
    /* Releases a text the plug-in handed back. */
    void (*free_str)(char *text);
} ZemPluginTable;

/* The one exported function: the table, or NULL when the plug-in does not
 * speak [abi]. */
typedef const ZemPluginTable *(*ZemPluginEntry)(int abi);
#define ZEM_PLUGIN_ENTRY_NAME "zem_plugin_entry"

#ifdef __cplusplus
}
#endif

#endif /* ZEM_PLUGIN_H */
