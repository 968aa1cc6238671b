// The texts behind texts/messages.h, compiled to Shift-JIS like every literal of the program.
#include "texts/messages.h"

// Passwords (cipher/password.cpp, cipher/strength.cpp).
const char MSG_PASSWORD_EMPTY[] = "パスワードを入力してから処理を行って下さい";
const char MSG_PASSWORD_MISMATCH[] = "２つのパスワードが異なっています";
const char MSG_PASSWORD_TOO_SHORT[] = "半角8文字以上のパスワードを入力してください";
const char MSG_PASSWORD_TOO_LONG[] = "半角64文字以下のパスワードを入力してください";
const char MSG_METER_TOO_SHORT[] = "半角8文字以上のﾊﾟｽﾜｰﾄﾞを入力して下さい";
// Index i shows i + 1 blocks, so entry 0 has one block and entry 11 has twelve. The full-width
// spaces pad each level word to the same width so the bars start in one column; the last word
// fills that width itself.
const char *const MSG_METER_LEVELS[12] = {
    "ﾊﾟｽﾜｰﾄﾞ強度 極弱　■",
    "ﾊﾟｽﾜｰﾄﾞ強度 弱　　■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 弱　　■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 中　　■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 中　　■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 強　　■■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 強　　■■■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 極強　■■■■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 極強　■■■■■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 超強　■■■■■■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 超強　■■■■■■■■■■■",
    "ﾊﾟｽﾜｰﾄﾞ強度 極超強■■■■■■■■■■■■",
};

// Why a stored name is refused (format/storedname.cpp, jobs/).
const char MSG_NAME_ABSOLUTE[] = "絶対パスです";
const char MSG_NAME_EMPTY_FOLDER[] = "空のフォルダ名を含みます";
const char MSG_NAME_DOTDOT[] = "「..」を含みます";
const char MSG_NAME_TRAILING_DOT[] = "末尾が「.」か空白の名前を含みます";
const char MSG_NAME_DEVICE[] = "デバイス名を含みます";
const char MSG_NAME_CONTROL[] = "制御文字を含みます";
const char MSG_NAME_COLON[] = "「:」を含みます (ドライブ名か代替データストリーム)";
const char MSG_NAME_BAD_CHAR[] = "Windows の名前に使えない文字を含みます";
const char MSG_NAME_BAD_SJIS[] = "Shift-JIS として正しくありません";
const char MSG_NAME_TOO_LONG[] = "長すぎます";
const char MSG_NAME_EMPTY[] = "空です";
const char MSG_NAME_UNTERMINATED[] = "NUL で終わっていません";

// Settings and the association (settings/).
const char MSG_TYPE_NAME[] = "Zelko ファイル";
// The \n splits the question over two lines of the box, and MSG_CONFIRM_CAPTION is its caption.
const char MSG_ZERO_PASS[] = "乱数の書き込みを0回に設定するとファイルが復元される危険があります\nよろしいですか";
const char MSG_CONFIRM_CAPTION[] = "確認";

// Jobs: files that cannot be read or written.
const char MSG_OPEN_FAILED[] = "ファイルオープンに失敗";
const char MSG_SOURCE_CHANGED[] = "読み込み中にファイルが変更されたため中止します";
const char MSG_SOURCE_FAULTY[] = "ファイルに異常があるため中止します";
// The \n breaks the text after the size limit, so the box shows two lines.
const char MSG_SOURCE_TOO_BIG[] = "ファイルの大きさが128GByte以上のため\n処理できません。";
const char MSG_NAME_UNUSABLE[] = "Windows で使えない名前のため暗号化しません (復号化できなくなります)";

// Jobs: decrypting.
const char MSG_WRONG_PASSWORD[] = "ﾊﾟｽﾜｰﾄﾞが違うか,Zelkoのﾌｧｲﾙでないか,ﾌｧｲﾙが壊れているのでは？";
// A printf format with one %s, which takes the text of the reason the name was refused.
const char MSG_NAME_REFUSED_FORMAT[] = "格納名を拒否しました (%s)";
const char MSG_PATH_TOO_LONG[] = "パスが長すぎます";
const char MSG_NO_WRITE_THROUGH_LINK[] = "リンクを通しては書き込みません";
const char MSG_LINK_IN_PATH[] = "リンク(シンボリックリンクやジャンクション)を通しては書き込みません";
const char MSG_SAME_NAME[] = "ファイル名と復号ファイル名が一致しています。\nファイル名を変更して下さい。";
const char MSG_CANNOT_DECRYPT[] = "復号化できません";
const char MSG_CONTAINER_BROKEN[] = "ファイルが途中で切れているか壊れています";
const char MSG_CONTAINER_CUT[] = "ファイルが途中で切れています";

// Jobs: wiping.
const char MSG_WIPE_LINK[] = "リンク(シンボリックリンクやジャンクション)なので消去しません。リンク先も消去しません";
const char MSG_WIPE_HARD_LINKED[] = "他の名前(ハードリンク)からも使われているファイルなので消去しません";
const char MSG_WIPE_READONLY_ASK[] = "読み込み専用ファイルですが、消去してもよいですか";
const char MSG_WIPE_READONLY_KEPT[] = "読み込み専用ファイルのため消去しませんでした";

// Jobs: an output name already taken.
const char MSG_EXISTS_READONLY[] = "同名の読み込み専用ファイルが既に存在します。どう処理しますか。";
const char MSG_EXISTS[] = "同名のファイルが既に存在します。どう処理しますか。";

// Jobs: window title and progress counter.
const char MSG_TITLE_ENCRYPT_FORMAT[] = "暗号化 %s";
// Unlike the encrypt title this is no format: it holds no %s and ends in a space.
const char MSG_TITLE_DECRYPT[] = "復号化 ";
const char MSG_TITLE_WIPING[] = "削除中";
// %3d pads the number to three columns, so 5 prints as "  5" before the full-width percent sign
// and 100 fills all three.
const char MSG_PERCENT_FORMAT[] = "%3d％";

// The result line of a job.
const char MSG_VERB_ENCRYPT[] = "暗号化";
const char MSG_VERB_DECRYPT[] = "復号化";
const char MSG_VERB_ERASE[] = "消去";
// With width 3, count 7 and MSG_VERB_ENCRYPT this prints "  7個のファイルを暗号化しました。".
const char MSG_RESULT_DONE[] = "%*u個のファイルを%sしました。";
// Both counts take a width, so passing the same width for each keeps them aligned. With width 2,
// the counts 3 and 12 print as " 3" and "12".
const char MSG_RESULT_PARTIAL[] = "%*u個のファイルの%sに成功%s%*u個のファイルの%sを中止";
const char MSG_RESULT_STOPPED[] = "処理を中止しました。";
const char MSG_RESULT_ENCRYPT_FAILED[] = "暗号化に失敗しました。";
const char MSG_RESULT_NOT_ERASED[] = "消去できませんでした。";
const char MSG_RESULT_DAMAGED[] = "ﾌｧｲﾙが壊れているのでは？";
const char MSG_RESULT_RETRY[] = "やり直して下さい。";
// A full-width comma that joins the success half and the stopped half of MSG_RESULT_PARTIAL when
// they share one line.
const char MSG_RESULT_SEPARATOR[] = "、";
