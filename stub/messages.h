// The self-decrypting program's own texts, one named constant each (the texts it shares with the
// main program are in texts/messages.h).
#pragma once

// Fonts.
inline constexpr char STUB_FONT_GOTHIC[] = "ＭＳ ゴシック";
inline constexpr char STUB_FONT_PGOTHIC[] = "ＭＳ Pゴシック";

// The window's controls.
inline constexpr char STUB_PASSWORD_LABEL[] = "パスワード入力（半角 8～64文字，全角 4～32文字）";
inline constexpr char STUB_SHOW_PASSWORD[] = "確認";
inline constexpr char STUB_DECRYPT[] = "復号化";

// Results and boxes.
inline constexpr char STUB_DONE[] = "完了";
inline constexpr char STUB_FAILED[] = "失敗";
inline constexpr char STUB_WRONG_PASSWORD[] = "パスワードが違うのでは？";
inline constexpr char STUB_WRONG_PASSWORD_CAPTION[] = "復号処理失敗";
inline constexpr char STUB_BROKEN[] = "復号処理の途中でエラーが発生しました";
inline constexpr char STUB_BROKEN_CAPTION[] = "復号処理中止";
inline constexpr char STUB_NOTICE[] = "注意";
inline constexpr char STUB_CAPSLOCK_OFF[] = "解除して下さい。";
inline constexpr char STUB_CAPSLOCK_ON[] = "Caps Lockキー がオンになっています。";
inline constexpr char STUB_PERCENT_FORMAT[] = "%3u％";

// Existing files.
inline constexpr char STUB_EXISTS_READONLY[] = "読み込み専用ファイルが既に存在します。上書きしますか。";
inline constexpr char STUB_EXISTS[] = "ファイルが既に存在します。上書きしますか。";
inline constexpr char STUB_SAME_NAME[] = "ファイル名と復号ファイル名が一致しています。ファイル名を変更して下さい。";
