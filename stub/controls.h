// Control ids of the self-decrypting program's window, shared with the tests that drive it.
#pragma once

enum {
    ID_DECRYPT = 1001,    // "復号化"
    ID_PASSWORD = 1002,   // the password box
    ID_LABEL = 1003,
    ID_PROGRESS = 1004,
    ID_COUNTER = 1005,    // percentage while decrypting, then the result
    ID_SHOWPASS = 1006,   // "確認": shows the password in plain text
};
