// The texts the jobs and the layers under them show or record, one named constant each; the
// front ends keep their own texts beside them. The fuzz build compiles a copy of messages.cpp
// with the literals rewritten as Shift-JIS escapes (clang cannot convert them itself), so the
// Japanese lives here and nowhere else in the core.
#pragma once

// Passwords (cipher/password.cpp, cipher/strength.cpp).
extern const char MSG_PASSWORD_EMPTY[];
extern const char MSG_PASSWORD_MISMATCH[];
extern const char MSG_PASSWORD_TOO_SHORT[];
extern const char MSG_PASSWORD_TOO_LONG[];
extern const char MSG_METER_TOO_SHORT[];
// The strength meter's twelve levels, weakest first.
extern const char *const MSG_METER_LEVELS[12];

// Why a stored name is refused (format/storedname.cpp, jobs/).
extern const char MSG_NAME_ABSOLUTE[];
extern const char MSG_NAME_EMPTY_FOLDER[];
extern const char MSG_NAME_DOTDOT[];
extern const char MSG_NAME_TRAILING_DOT[];
extern const char MSG_NAME_DEVICE[];
extern const char MSG_NAME_CONTROL[];
extern const char MSG_NAME_COLON[];
extern const char MSG_NAME_BAD_CHAR[];
extern const char MSG_NAME_BAD_SJIS[];
extern const char MSG_NAME_TOO_LONG[];
extern const char MSG_NAME_EMPTY[];
extern const char MSG_NAME_UNTERMINATED[];

// Settings and the association (settings/).
extern const char MSG_TYPE_NAME[];
extern const char MSG_ZERO_PASS[];
extern const char MSG_CONFIRM_CAPTION[];

// Jobs: files that cannot be read or written.
extern const char MSG_OPEN_FAILED[];
extern const char MSG_SOURCE_CHANGED[];
extern const char MSG_SOURCE_FAULTY[];
extern const char MSG_SOURCE_TOO_BIG[];
extern const char MSG_NAME_UNUSABLE[];

// Jobs: decrypting.
extern const char MSG_WRONG_PASSWORD[];
extern const char MSG_NAME_REFUSED_FORMAT[];
extern const char MSG_PATH_TOO_LONG[];
extern const char MSG_NO_WRITE_THROUGH_LINK[];
extern const char MSG_LINK_IN_PATH[];
extern const char MSG_SAME_NAME[];
extern const char MSG_CANNOT_DECRYPT[];
extern const char MSG_CONTAINER_BROKEN[];
extern const char MSG_CONTAINER_CUT[];

// Jobs: wiping.
extern const char MSG_WIPE_LINK[];
extern const char MSG_WIPE_HARD_LINKED[];
extern const char MSG_WIPE_READONLY_ASK[];
extern const char MSG_WIPE_READONLY_KEPT[];

// Jobs: an output name already taken.
extern const char MSG_EXISTS_READONLY[];
extern const char MSG_EXISTS[];

// Jobs: window title and progress counter.
extern const char MSG_TITLE_ENCRYPT_FORMAT[];
extern const char MSG_TITLE_DECRYPT[];
extern const char MSG_TITLE_WIPING[];
extern const char MSG_PERCENT_FORMAT[];

// The result line of a job (jobs/driver.cpp): verbs, the counts' wording, the separator of the
// one-line layout.
extern const char MSG_VERB_ENCRYPT[];
extern const char MSG_VERB_DECRYPT[];
extern const char MSG_VERB_ERASE[];
extern const char MSG_RESULT_DONE[];      // width, count, verb
extern const char MSG_RESULT_PARTIAL[];   // width, count, verb, separator, width, count, verb
extern const char MSG_RESULT_STOPPED[];
extern const char MSG_RESULT_ENCRYPT_FAILED[];
extern const char MSG_RESULT_NOT_ERASED[];   // the reason follows: not a damaged file
extern const char MSG_RESULT_DAMAGED[];
extern const char MSG_RESULT_RETRY[];
extern const char MSG_RESULT_SEPARATOR[];
