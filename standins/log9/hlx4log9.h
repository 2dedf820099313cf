/*
 * hlx4log9.h - the string and dialog library HLX4LOG9 (libHLX4LOG9.so): the
 * logon prompt (window 4096), the password change dialog (template 5680),
 * message boxes and the string table that the run-time loads by name.
 *
 * Where a prompt or a message box is answered, in this order:
 *   1. a responder callback registered with HLX4LOG9_SetResponder (tests and
 *      embedding applications; keep the library loaded while it is set);
 *   2. the responder program named by $HLX_PROMPT_RESPONDER (a path; it is
 *      started with an argument vector, never through a shell - see
 *      docs/configuration.md);
 *   3. the controlling terminal (/dev/tty), unless $HLX_PROMPT_TERMINAL is
 *      "0"; the password is read without echo;
 *   4. otherwise the logon prompt and the password change dialog are
 *      cancelled and a message box answers "no" (or OK when it only informs).
 */
#ifndef HLX4LOG9_H
#define HLX4LOG9_H

#if defined(__GNUC__)
#define HLX4LOG9_API __attribute__((visibility("default")))
#else
#define HLX4LOG9_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Resource identifiers of the logon prompt. */
enum {
    HLX4LOG9_LOGON_DIALOG = 4096,
    HLX4LOG9_LOCATION_TEXT = 5635,
    HLX4LOG9_USERID_FIELD = 5637,
    HLX4LOG9_PASSWORD_FIELD = 5649,
    HLX4LOG9_OK = 1,
    HLX4LOG9_CANCEL = 2
};

/* Resource identifiers of the password change dialog. */
enum {
    HLX4LOG9_CHANGE_PASSWORD_DIALOG = 5680,
    HLX4LOG9_CHANGE_LOCATION_TEXT = 5682,
    HLX4LOG9_CHANGE_USERID_TEXT = 5684,
    HLX4LOG9_NEW_PASSWORD_FIELD = 5686,
    HLX4LOG9_REPEAT_PASSWORD_FIELD = 5688,
    HLX4LOG9_CHANGE_OK = 5696,
    HLX4LOG9_CHANGE_CANCEL = 5697,
    HLX4LOG9_CHANGE_HELP = 5698,     /* shown, no action */
    HLX4LOG9_KEEP_PASSWORD_CHECK = 5699,
    HLX4LOG9_PASSWORDS_DIFFER_STRING = 5700
};

/* The longest password the change dialog's entry fields take, in characters
   (UTF-8: up to four bytes each): the long passwords of password levels 2
   and up. Hosts at levels 0 and 1 take the first 10. */
#define HLX4LOG9_NEW_PASSWORD_MAX 128

/* Message box styles and answers (the Windows values). */
enum {
    HLX4LOG9_MB_OK = 0,
    HLX4LOG9_MB_YESNO = 4,
    HLX4LOG9_IDOK = 1,
    HLX4LOG9_IDCANCEL = 2,
    HLX4LOG9_IDYES = 6,
    HLX4LOG9_IDNO = 7
};

/* The longest user ID or password an entry field takes. */
#define HLX4LOG9_FIELD_MAX 128

typedef struct Hlx4Log9LogonPrompt {
    const char* remoteLocation; /* shown in static text 5635 */
    const char* userId;         /* prefill of entry field 5637 */
    const char* password;       /* prefill of entry field 5649 */
    const char* text;           /* the entry's text: passed, not shown */
    int focusField;             /* 5637 or 5649: the field that gets the focus */
    const char* noticeTitle;    /* when not NULL, a message box owned by the */
    const char* noticeText;     /* prompt is shown before it */
} Hlx4Log9LogonPrompt;

/* Shows the logon prompt modally. On OK (result 1) both fields, exactly as
   typed, are copied NUL-terminated into the caller's buffers (at most size - 1
   characters each); on Cancel (result 2) the buffers are not touched. */
HLX4LOG9_API int HLX4LOG9_LogonPrompt(const Hlx4Log9LogonPrompt* prompt, char* userId, int userIdSize,
                                      char* password, int passwordSize);

typedef struct Hlx4Log9ChangePassword {
    const char* remoteLocation; /* shown in static text 5682 */
    const char* userId;         /* shown in static text 5684 */
    int keep;                   /* check box 5699: its state when the dialog
                                   opens; a responder sets it to the state
                                   the user leaves it in */
} Hlx4Log9ChangePassword;

/* Shows the password change dialog modally. OK with two equal entries
   returns HLX4LOG9_CHANGE_OK, copies the new password NUL-terminated into
   newPassword (at most size - 1 characters, and at most
   HLX4LOG9_NEW_PASSWORD_MAX: the entry fields take no more) and stores the
   check box state (0 or 1) in *keep. OK with two different entries shows a
   message box (string 5700) and asks again; after ten such answers the
   dialog gives up as if cancelled. Cancel returns HLX4LOG9_CHANGE_CANCEL and
   touches nothing. */
HLX4LOG9_API int HLX4LOG9_ChangePasswordDialog(const Hlx4Log9ChangePassword* dialog, char* newPassword,
                                               int newPasswordSize, int* keep);

/* Shows a message box; returns HLX4LOG9_IDOK, _IDYES or _IDNO. */
HLX4LOG9_API int HLX4LOG9_MessageBox(const char* title, const char* text, int style);

/* Copies string `id` of the string table NUL-terminated into the buffer (cut
   to size - 1); returns its length, 0 when the table has no such string. */
HLX4LOG9_API int HLX4LOG9_LoadString(int id, char* buffer, int bufferSize);

/* What a responder is asked: a logon prompt (dialog 4096, `logon` set), the
   password change dialog (dialog 5680, `change` set) or a message box
   (dialog 0, title/text/style set). */
typedef struct Hlx4Log9Request {
    int dialog;
    const Hlx4Log9LogonPrompt* logon;
    const char* title;
    const char* text;
    int style;
    Hlx4Log9ChangePassword* change;
} Hlx4Log9Request;

/* Answers a request: for the logon prompt it returns 1 (OK, after filling
   userId and password, NUL-terminated within their sizes) or 2 (Cancel); for
   the password change dialog it returns HLX4LOG9_CHANGE_OK (after filling
   userId with the new password, password with its repetition, and setting
   change->keep) or HLX4LOG9_CHANGE_CANCEL; for a message box it returns the
   answer (userId and password are NULL). */
typedef int (*Hlx4Log9Responder)(void* context, const Hlx4Log9Request* request, char* userId,
                                 int userIdSize, char* password, int passwordSize);

/* Installs the responder (NULL removes it). */
HLX4LOG9_API void HLX4LOG9_SetResponder(Hlx4Log9Responder responder, void* context);

#ifdef __cplusplus
}
#endif

#endif /* HLX4LOG9_H */
