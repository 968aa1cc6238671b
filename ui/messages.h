// The window program's own texts, one named constant each (the jobs' texts are in
// texts/messages.h).
#pragma once

// Fonts.
inline constexpr char UI_FONT_GOTHIC[] = "ＭＳ ゴシック";
// Face of hFont_IniWnd, which the settings window's controls and the main window's status field
// use; the other four fonts use the face above.
inline constexpr char UI_FONT_PGOTHIC[] = "ＭＳ Pゴシック";

// The main window's controls.
inline constexpr char UI_PASSWORD_LABEL[] = "ﾊﾟｽﾜｰﾄﾞ入力(半角 8～64文字,全角 4～32文字)";
inline constexpr char UI_ENCRYPT[] = "暗号化";
inline constexpr char UI_DECRYPT[] = "復号化";
inline constexpr char UI_ERASE[] = "ﾌｧｲﾙ消去";
inline constexpr char UI_SETTINGS[] = "動作設定";
inline constexpr char UI_SHOW_PASSWORD[] = "確認";
inline constexpr char UI_DIGEST[] = "作成";

// The file dialog.
inline constexpr char UI_ALL_FILES_FILTER[] = "すべてのファイル(*.*)\0*\0";
// Title of the open-file dialog. choose_file converts it into 64 wide characters, and a title that
// does not fit opens no dialog.
inline constexpr char UI_CHOOSE_FILE[] = "ファイルを選択";

// Boxes of the main window.
inline constexpr char UI_NO_RANDOM[] = "乱数を取得できないため起動できません";
// Text of the box that capslock_warning shows on each change of a password box while Caps Lock is
// on; the next two lines are its captions, one per box.
inline constexpr char UI_CAPSLOCK_OFF[] = "解除して下さい。";
inline constexpr char UI_CAPSLOCK_ON[] = "Caps Lockキーがオンになっています。";
inline constexpr char UI_CAPSLOCK_ON_SECOND[] = "Caps Lockキーがオンになっています";
inline constexpr char UI_NO_FILE[] = "ファイルが選択されていません";
inline constexpr char UI_NOTICE[] = "注意";
inline constexpr char UI_ERROR[] = "エラーが発生しました";
inline constexpr char UI_FAILED[] = "失敗";

// The conflict box's buttons.
inline constexpr char UI_OVERWRITE[] = "上書き";
inline constexpr char UI_SAVE_AS[] = "別名保存";
inline constexpr char UI_STOP[] = "処理中止";

// The settings window.
inline constexpr char UI_INI_WIPE_AFTER_ENCRYPT[] = "暗号化後に元のファイルを消去";
inline constexpr char UI_INI_WIPE_AFTER_DECRYPT[] = "復号化後に元のファイルを消去";
// The full-width blanks leave room for the pass-count box, which lies over this label at x 160.
inline constexpr char UI_INI_PASSES[] = "ファイル消去時に乱数を　　　回書き込む";
inline constexpr char UI_INI_OWN_FOLDER[] = "ファイルを「Zelko」があるフォルダに作る";
inline constexpr char UI_INI_RANDOM_NAME[] = "暗号ファイル名をでたらめにつける";
inline constexpr char UI_INI_OPEN_AFTER[] = "復号化後にファイルを関連付けで実行";
inline constexpr char UI_INI_QUIT_AFTER[] = "処理終了後に「Zelko」を終了する";
inline constexpr char UI_INI_COMPRESS[] = "暗号化時に圧縮する";
inline constexpr char UI_INI_BUNDLE[] = "暗号化時にファイルを１つにまとめる";
inline constexpr char UI_INI_KEEP_TIMES[] = "暗号化ﾌｧｲﾙのFileTimeを元と同じにする";
inline constexpr char UI_INI_EXTENSION[] = "拡張子選択";
inline constexpr char UI_INI_EXE_NOTE[] = "（exe は、自己復号実行ファイルで出力）";
inline constexpr char UI_INI_ASSOCIATE[] = "拡張子zelを「Zelko」に関連付ける";
inline constexpr char UI_INI_SEND_TO[] = "「送る」メニューに「Zelko」を登録する";
inline constexpr char UI_INI_TOPMOST[] = "「Zelko」のウィンドウを最前面に置く";
inline constexpr char UI_INI_SAVE[] = "設定保存";
inline constexpr char UI_INI_CANCEL[] = "キャンセル";
inline constexpr char UI_INI_HELP[] = "ヘルプ";
// Also shown when the help file's path does not fit the buffer.
inline constexpr char UI_NO_HELP[] = "ヘルプを開けません";

// Jobs (job.cpp) and the selection (cmdline.cpp).
inline constexpr char UI_ZEL_FILES_FILTER[] = "Zelko ファイル(*.zel)\0*.zel\0すべてのファイル(*.*)\0*\0";
inline constexpr char UI_BMP_FILES_FILTER[] = "画像 ファイル(*.bmp)\0*.bmp\0すべてのファイル(*.*)\0*\0";
inline constexpr char UI_SAME_PASSWORD_QUESTION[] = "このパスワードで続けますか？";
inline constexpr char UI_PASSWORD_DIFFERS[] = "前回のパスワードと異なっています";
inline constexpr char UI_DONE[] = "完了";
inline constexpr char UI_CANNOT_OPEN[] = "ファイルを開けません";
// After this box the focus moves to the other password box, because encrypt_job flips editbox
// between 1 and 2.
inline constexpr char UI_PASSWORD_TWICE[] = "パスワードは2箇所とも入力してください。";
inline constexpr char UI_ERASE_QUESTION[] = "消去したファイルは復元できなくなります。よろしいですか？";
inline constexpr char UI_ERASE_CAPTION[] = "ファイル消去";
inline constexpr char UI_STOP_BUTTON[] = "中止";
// Filled with a name, its extension and a file count padded to five places.
inline constexpr char UI_SELECTION_SUMMARY[] = "%s%s ・・・%5u個のﾌｧｲﾙ";   // name, extension, count
inline constexpr char UI_NAMES_UNMAPPED[] = "次の名前は Shift-JIS で表せないため処理しません:\n%s";
