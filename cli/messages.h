// The command-line tool's own texts, one named constant each (the jobs' texts are in
// texts/messages.h).
#pragma once

// Command line (args.cpp).
inline constexpr char CLI_SEE_HELP[] = "zelko --help で使い方を表示します\n";
// Texts ending in ": " are followed on the same line by the offending argument; the accepted
// values listed here must match the --format line of CLI_USAGE.
inline constexpr char CLI_BAD_FORMAT[] = "--format には zel, bmp, exe のいずれかを指定してください: ";
// The range 1 to 64 is also stated in CLI_USAGE's --threads line, so the two must change together.
inline constexpr char CLI_BAD_THREADS[] = "--threads には 1 から 64 の数を指定してください: ";
inline constexpr char CLI_BAD_PASSES[] = "--passes には 0 から 9 の数を指定してください: ";
inline constexpr char CLI_OVERWRITE_AND_RENAME[] = "--overwrite と --rename は同時に指定できません";
// secret_obtain reads only password_file when both options are set, so the pair has to be refused
// before a password is taken.
inline constexpr char CLI_PASSWORD_AND_KEY_FILE[] = "--password-file と --key-file は同時に指定できません";
inline constexpr char CLI_NO_FILE[] = "ファイルが選択されていません";
inline constexpr char CLI_ONE_FILE[] = "ファイルを1つだけ指定してください";
inline constexpr char CLI_NO_COMMAND[] = "コマンドを指定してください (encrypt, decrypt, erase, digest, list)";
inline constexpr char CLI_UNKNOWN_COMMAND[] = "不明なコマンドです: ";
inline constexpr char CLI_UNKNOWN_OPTION[] = "不明なオプションです: ";
inline constexpr char CLI_OPTION_NOT_HERE[] = "このコマンドでは使えないオプションです: ";
inline constexpr char CLI_OPTION_NEEDS_VALUE[] = "オプションに値がありません: ";
inline constexpr char CLI_OPTION_TAKES_NO_VALUE[] = "このオプションは値をとりません: ";

// Paths given on the command line (console.cpp).
inline constexpr char CLI_NAME_NOT_SJIS[] = "ファイル名を Shift-JIS で表せません";
inline constexpr char CLI_PATH_TOO_LONG[] = "パスが長すぎます (260バイトまで)";

// Passwords (secret.cpp).
inline constexpr char CLI_PASSWORD_TWICE[] = "パスワードは2箇所とも入力してください。";
// refuse prints "zelko: ", this text and then the path, so the path must come last.
inline constexpr char CLI_PASSWORD_FILE_UNREADABLE[] = "パスワードファイルを読めません: ";
// This text covers a path that cannot be converted or opened and also a file that pf_is_disk_file
// rejects, such as a pipe or a device.
inline constexpr char CLI_PASSWORD_FILE_NOT_REGULAR[] = "パスワードファイルを読めません (通常のファイルではないか、開けません): ";
inline constexpr char CLI_PASSWORD_FILE_NUL[] = "パスワードファイルの1行目に NUL 文字が含まれています: ";
// The same text serves the password file and the terminal, so it names neither source.
inline constexpr char CLI_PASSWORD_NOT_SJIS[] = "パスワードに Shift-JIS で表せない文字が含まれています";
inline constexpr char CLI_KEY_FILE_NAME[] = "ファイル名を Shift-JIS で表せないか、長すぎます: ";
// This is shown when digest_text fails on the key file, followed by that file's argument.
inline constexpr char CLI_ERROR_AT[] = "エラーが発生しました: ";
// This is printed when stdin is not a terminal and neither a password file nor a key file was
// given.
inline constexpr char CLI_PASSWORD_NO_TERMINAL[] =
    "パスワードを入力してから処理を行って下さい (端末がないときは --password-file か --key-file で指定します)";
inline constexpr char CLI_PROMPT_PASSWORD[] = "パスワード: ";
// This prompt is shown only when confirm is set, which is the encryption case.
inline constexpr char CLI_PROMPT_CONFIRM[] = "パスワード(確認): ";

// Listing and digest (show.cpp).
inline constexpr char CLI_LIST_REFUSED_NAME[] = "  [復号化しない名前: ";
inline constexpr char CLI_LIST_FOLDER[] = "フォルダ ";
inline constexpr char CLI_LIST_FILE[] = "ファイル ";
inline constexpr char CLI_LIST_COMPRESSED[] = "圧縮";
inline constexpr char CLI_LIST_STORED[] = "なし";
// fail prints the argument and ": " before the message, so this text needs no trailing colon.
inline constexpr char CLI_ERROR[] = "エラーが発生しました";
// This is a printf format for snprintf into a 128-byte buffer, with the file count first and the
// folder count second.
inline constexpr char CLI_LIST_TOTALS_FORMAT[] = "%u個のファイル、%u個のフォルダ\n";

// Questions on the terminal (side.cpp).
inline constexpr char CLI_ASK_EXISTS[] = "  o = 上書き, r = 別名保存, s = 処理中止 [s]: ";
// An answer not starting with y or Y, or no line at all, counts as no, which matches the [n]
// default.
inline constexpr char CLI_ASK_YES_NO[] = "  y = はい, n = いいえ [n]: ";
// Unlike box texts, which put_message prefixes and ends, this text is written as it stands, so it
// carries its own "zelko: " and line end.
inline constexpr char CLI_EXISTS_NO_TERMINAL[] =
    "zelko: 端末がないため処理を中止します (--overwrite か --rename で指定できます)\n";
inline constexpr char CLI_YESNO_NO_TERMINAL[] = "zelko: 端末がないため「いいえ」として続けます\n";

// The help text (--help).
inline constexpr char CLI_USAGE[] =
    "使い方:\n"
    "  zelko encrypt [オプション] パス...    ファイルやフォルダを暗号化する\n"
    "  zelko decrypt [オプション] パス...    暗号化ファイルを復号化する\n"
    "  zelko erase [オプション] パス...      ファイルやフォルダを消去する (復元できません)\n"
    "  zelko digest ファイル                 ファイルから作ったパスワードを表示する\n"
    "  zelko list [オプション] 暗号化ファイル  中身の一覧を表示する (何も書き込みません)\n"
    "  zelko -V, --version                 バージョンを表示する\n"
    "\n"
    "オプション:\n"
    "  --compress             暗号化時に圧縮する\n"
    "  --bundle               暗号化時にファイルを１つにまとめる\n"
    "  --format zel|bmp|exe   出力の種類 (exe は、自己復号実行ファイルで出力)\n"
#ifdef _WIN32
    "  --stub ファイル         exe の出力に使う自己復号プログラムを含む Zelko.exe\n"
    "                         (既定は、この zelko.exe に含まれているもの)\n"
#else
    "  --stub ファイル         exe の出力に使う Zelko.exe\n"
    "                         (既定は、zelko と同じフォルダの Zelko.exe)\n"
#endif
    "  --wipe                 暗号化後(復号化後)に元のファイルを消去\n"
    "  --passes N             ファイル消去時に乱数を書き込む回数 (0 から 9、既定は 1)\n"
    "  --random-name          暗号ファイル名をでたらめにつける\n"
    "  --keep-times           暗号化ﾌｧｲﾙのFileTimeを元と同じにする\n"
    "  -o, --output-dir フォルダ  ファイルをそのフォルダに作る\n"
    "  --overwrite            同名のファイルがあれば上書き\n"
    "  --rename               同名のファイルがあれば別名保存\n"
    "  --password-file ファイル  パスワードをそのファイルの１行目から読む\n"
    "  --key-file ファイル     そのファイルから作ったパスワードを使う (digest と同じ)\n"
    "  --threads N            暗号化・復号化に使うスレッドの数 (1 から 64、既定は CPU の数)\n"
    "  -q, --quiet            結果と進み具合を表示しない\n"
    "  -h, --help             この説明を表示する\n"
    "\n"
    "パスワードはファイルで指定しなければ端末で尋ねます (暗号化では2回)。\n"
    "同名のファイルがあるときは端末で尋ね、端末がなければ処理を中止します。\n"
    "終了コード: 0 すべて成功、1 失敗したものがある、2 使い方の誤り\n";

// Jobs (jobs.cpp).
inline constexpr char CLI_FILES_KEPT[] = "個のファイルを消去できなかったため残しました\n";   // after a count
// This is a printf format that takes one unsigned count.
inline constexpr char CLI_TIMES_NOT_RESTORED[] = " (%u個のファイルの日時を復元できませんでした)";
inline constexpr char CLI_ZEL_NOT_ENCRYPTED[] = "暗号化されたファイル(.zel)はそのままでは暗号化しません";
inline constexpr char CLI_LINKS_SKIPPED[] =
    "個のリンク(シンボリックリンクやジャンクション)は辿らずに飛ばしました\n";   // after a count
inline constexpr char CLI_NAMES_UNMAPPED[] =
    "個の名前を Shift-JIS で表せないため処理できませんでした\n";   // after a count
inline constexpr char CLI_BUNDLE_OUTSIDE_FIRST[] =
    "まとめるファイルやフォルダは最初の項目と同じフォルダかその下に置いてください: ";
inline constexpr char CLI_OUTPUT_NOT_FOLDER[] = "出力先がフォルダではありません: ";
inline constexpr char CLI_NO_STUB_IN_TOOL[] =
    "自己復号実行ファイル(exe)は作れません: この zelko.exe は自己復号プログラムを含んでいません。"
    "--stub で Zelko.exe を指定してください";
inline constexpr char CLI_NO_STUB_BESIDE[] =
    "自己復号実行ファイル(exe)は作れません: 自己復号プログラムを含む Zelko.exe が見つかりません。"
    "zelko と同じフォルダに置くか --stub で指定してください";
// This text carries its own "zelko: " prefix and line end instead of getting them from a helper.
inline constexpr char CLI_NO_RANDOM[] = "zelko: 乱数を取得できないため処理できません\n";
