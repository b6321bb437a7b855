// Every Shift-JIS text the program shows or looks for, in one place: the
// bytes it uses, and beside them the same text readable in the source. A test
// checks that each `sjis` is the Shift-JIS form of its `readable`.
#pragma once

#include <string_view>

namespace tamsek {

struct FixedText {
  std::string_view sjis;        // the bytes the program writes or compares
  std::u8string_view readable;  // the same text as UTF-8, for the reader and the test
};

namespace text {

// Messages of a conversion job.
inline constexpr FixedText kSourceTooLarge{
    "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa\x8d\xc5\x91\xe5\x97"
    "e\x97\xca\x82\xcc 8K\xca\xde\xb2\xc4\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n",
    u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 8Kﾊﾞｲﾄを超えています\n"};
inline constexpr FixedText kSourceEmpty{
    "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa 0\xca\xde\xb2\xc4\x82\xc5\x82\xb7\n",
    u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが 0ﾊﾞｲﾄです\n"};
inline constexpr FixedText kNoSource{
    "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n",
    u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙがありません\n"};
inline constexpr FixedText kPageIsSource{
    "\xb4\xd7\xb0:"
    "htm\xcc\xa7\xb2\xd9\x82\xaa\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xc6\x93\xaf\x82\xb6\x82\xc5\x82\xb7\n",
    u8"ｴﾗｰ:htmﾌｧｲﾙがﾃｷｽﾄﾌｧｲﾙと同じです\n"};
inline constexpr FixedText kNotAPage{
    "\xb4\xd7\xb0:"
    "htm\xcc\xa7\xb2\xd9\x82\xc5\x82\xc8\x82\xa2\xcc\xa7\xb2\xd9\x82\xc9\x82\xcd\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82"
    "\xdc\x82\xb9\x82\xf1\n",
    u8"ｴﾗｰ:htmﾌｧｲﾙでないﾌｧｲﾙには書き込みません\n"};
inline constexpr FixedText kCannotWritePage{
    "\xb4\xd7\xb0:htm\xcc\xa7\xb2\xd9\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\n",
    u8"ｴﾗｰ:htmﾌｧｲﾙに書き込めません\n"};
inline constexpr FixedText kPageWriteFailed{
    "\xb4\xd7\xb0:htm\xcc\xa7\xb2\xd9\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x8e\xb8\x94s\n", u8"ｴﾗｰ:htmﾌｧｲﾙ書き込み失敗\n"};
// The same under --large.
inline constexpr FixedText kSourceTooLarge64{
    "\xb4\xd7\xb0:\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xaa\x8d\xc5\x91\xe5\x97"
    "e\x97\xca\x82\xcc 64K\xca\xde\xb2\xc4\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n",
    u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙが最大容量の 64Kﾊﾞｲﾄを超えています\n"};
// A source read as UTF-8 (--from=utf-8): at a line and a column.
inline constexpr FixedText kSourceNotUtf8{
    "\xb4\xd7\xb0:UTF-8\x82\xcc\x95\xb6\x8e\x9a\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1 "
    "%2$u\x8ds %1$u\x8c\x85\n",
    u8"ｴﾗｰ:UTF-8の文字ではありません %2$u行 %1$u桁\n"};
inline constexpr FixedText kSourceNoShiftJis{
    "\xb4\xd7\xb0:Shift-JIS\x82\xc9\x82\xc8\x82\xa2\x95\xb6\x8e\x9a\x82\xc5\x82\xb7 %2$u\x8ds %1$u\x8c\x85\n",
    u8"ｴﾗｰ:Shift-JISにない文字です %2$u行 %1$u桁\n"};
// A source that begins with a UTF-16 byte order mark, read as Shift-JIS or
// UTF-8.
inline constexpr FixedText kSourceUtf16{
    "\xb4\xd7\xb0:UTF-16\x82\xcc\xc3\xb7\xbd\xc4\x82\xc5\x82\xb7 --from=utf-16 "
    "\x82\xc5\x95\xcf\x8a\xb7\x82\xc5\x82\xab\x82\xdc\x82\xb7\n",
    u8"ｴﾗｰ:UTF-16のﾃｷｽﾄです --from=utf-16 で変換できます\n"};
// A source read as UTF-16 (--from=utf-16): at a line and a column.
inline constexpr FixedText kSourceNotUtf16{
    "\xb4\xd7\xb0:UTF-16\x82\xcc\x95\xb6\x8e\x9a\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1 "
    "%2$u\x8ds %1$u\x8c\x85\n",
    u8"ｴﾗｰ:UTF-16の文字ではありません %2$u行 %1$u桁\n"};
// A character without a Shift-JIS form substituted (--substitute).
inline constexpr FixedText kCharacterSubstituted{
    "\xb9\xb2\xba\xb8:Shift-JIS\x82\xc9\x82\xc8\x82\xa2\x95\xb6\x8e\x9a\x82\xf0\x92u\x82\xab\x8a\xb7\x82\xa6\x82"
    "\xdc\x82\xb5\x82\xbd %2$u\x8ds %1$u\x8c\x85 %4$s\n",
    u8"ｹｲｺｸ:Shift-JISにない文字を置き換えました %2$u行 %1$u桁 %4$s\n"};
// In the browser, after the first substitutions a job shows, for the rest.
inline constexpr FixedText kMoreSubstituted{
    "\xb9\xb2\xba\xb8:\x82\xd9\x82\xa9\x82\xc9 %u \x95\xb6\x8e\x9a\x82\xf0\x92u\x82\xab\x8a\xb7\x82\xa6\x82\xdc\x82"
    "\xb5\x82\xbd\n",
    u8"ｹｲｺｸ:ほかに %u 文字を置き換えました\n"};
// In the browser, after the report of a source converted as Shift-JIS
// that looks like UTF-8.
inline constexpr FixedText kLooksLikeUtf8{
    "\xb9\xb2\xba\xb8:UTF-8\x82\xcc\xc3\xb7\xbd\xc4\x82\xcc\x82\xe6\x82\xa4\x82\xc5\x82\xb7 --from=utf-8 "
    "\x82\xc5\x95\xcf\x8a\xb7\x82\xc5\x82\xab\x82\xdc\x82\xb7\n",
    u8"ｹｲｺｸ:UTF-8のﾃｷｽﾄのようです --from=utf-8 で変換できます\n"};
// A name on the command line that has no Shift-JIS form.
inline constexpr FixedText kNameNoShiftJis{
    "\xb4\xd7\xb0:\xcc\xa7\xb2\xd9\x96\xbc\x82\xc9Shift-JIS\x82\xc9\x82\xc8\x82\xa2\x95\xb6\x8e\x9a\x82\xaa\x82"
    "\xa0\x82\xe8\x82\xdc\x82\xb7\n",
    u8"ｴﾗｰ:ﾌｧｲﾙ名にShift-JISにない文字があります\n"};
// A page that may be written, in a directory that does not let it be
// replaced.
inline constexpr FixedText kDirectoryKeepsPage{
    "\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xaa"
    "htm\xcc\xa7\xb2\xd9\x82\xcc\x92u\x82\xab\x8a\xb7\x82\xa6\x82\xf0\x8b\x96\x82\xb5\x82\xdc\x82\xb9\x82\xf1\n",
    u8"ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘがhtmﾌｧｲﾙの置き換えを許しません\n"};
// A line cut at the line limit; no colour before it.
inline constexpr FixedText kLineTooLong{
    "\xb4\xd7\xb0:"
    "\x8ds\x8e\xe6\x8fo\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xf0\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82"
    "\xb5\x82\xbd %u\n",
    u8"ｴﾗｰ:行取出処理で文字数をｵｰﾊﾞｰしました %u\n"};
inline constexpr FixedText kPlainTextTooLong{
    "\xb4\xd7\xb0:"
    "\x92\xca\x8f\xed\x95\xb6\x8e\x9a\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0\x82"
    "\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
    u8"ｴﾗｰ:通常文字処理で文字数がｵｰﾊﾞｰしました %u文字\n"};
inline constexpr FixedText kImageTooLong{
    "\xb4\xd7\xb0:"
    "\x89\xe6\x91\x9c\x83\x8a\x83\x93\x83N\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xf0\xb5\xb0\xca\xde\xb0"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
    u8"ｴﾗｰ:画像リンク処理で文字数をｵｰﾊﾞｰしました %u文字\n"};
inline constexpr FixedText kAnchorTooLong{
    "\xb4\xd7\xb0:<xx<xx>"
    "\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd "
    "%u\x95\xb6\x8e\x9a\n",
    u8"ｴﾗｰ:<xx<xx>処理で文字数がｵｰﾊﾞｰしました %u文字\n"};
inline constexpr FixedText kInlineTooLong{
    "\xb4\xd7\xb0:"
    "LINK\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd "
    "%u\x95\xb6\x8e\x9a\n",
    u8"ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました %u文字\n"};
inline constexpr FixedText kInlineTooManyLines{
    "\xb4\xd7\xb0:"
    "LINK\x8f\x88\x97\x9d\x82\xc5\x8ds\x90\x94\x82\xf0\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x8ds\n",
    u8"ｴﾗｰ:LINK処理で行数をｵｰﾊﾞｰしました %u行\n"};
inline constexpr FixedText kLayoutTooLong{
    "\xb4\xd7\xb0:"
    "\xda\xb2\xb1\xb3\xc4\x92\xc7\x89\xc1\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
    u8"ｴﾗｰ:ﾚｲｱｳﾄ追加処理で文字数がｵｰﾊﾞｰしました %u文字\n"};
inline constexpr FixedText kLayoutTooManyLines{
    "\xb4\xd7\xb0:"
    "\xda\xb2\xb1\xb3\xc4\xc0\xb8\xde\x92\xc7\x89\xc1\x8f\x88\x97\x9d\x82\xc5\x8ds\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x8ds\n",
    u8"ｴﾗｰ:ﾚｲｱｳﾄﾀｸﾞ追加処理で行数がｵｰﾊﾞｰしました %u行\n"};
// The report's first line.
inline constexpr FixedText kConverted{"\x95\xcf\x8a\xb7\x82\xaa\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n",
                                      u8"変換が終了しました\n"};
// After each size in the report.
inline constexpr FixedText kBytes{"\xca\xde\xb2\xc4\n", u8"ﾊﾞｲﾄ\n"};

// The links between the pages of a folder's index.
inline constexpr FixedText kIndexNext{"\x8e\x9f\x82\xd6", u8"次へ"};
inline constexpr FixedText kIndexBack{"\x96\xdf\x82\xe9", u8"戻る"};
// The report of an index: the first line, then each page's name, its count
// of links and this.
inline constexpr FixedText kIndexWritten{"\x96\xda\x8e\x9f\x82\xf0\x8f\x91\x82\xab\x82\xdc\x82\xb5\x82\xbd\n",
                                         u8"目次を書きました\n"};
inline constexpr FixedText kIndexLinks{"\x8c\x8f\n", u8"件\n"};
// A folder whose index.txt makes index.htm gets no index of links.
inline constexpr FixedText kIndexHasSource{
    "index."
    "txt\x82\xaa\x82\xa0\x82\xe9\x82\xcc\x82\xc5\x96\xda\x8e\x9f\x82\xcd\x8f\x91\x82\xab\x82\xdc\x82\xb9\x82\xf1\n",
    u8"index.txtがあるので目次は書きません\n"};

// An index page that would take the name of a source's page (index2.htm
// beside index2.txt).
inline constexpr FixedText kIndexPageIsAPage{
    "\xb4\xd7\xb0:"
    "\x96\xda\x8e\x9f\x82\xcc\xcd\xdf\xb0\xbc\xde\x82\xaa\xc3\xb7\xbd\xc4\xcc\xa7\xb2\xd9\x82\xcchtm\xcc\xa7\xb2"
    "\xd9\x82\xc6\x93\xaf\x82\xb6\x96\xbc\x91O\x82\xc5\x82\xb7\n",
    u8"ｴﾗｰ:目次のﾍﾟｰｼﾞがﾃｷｽﾄﾌｧｲﾙのhtmﾌｧｲﾙと同じ名前です\n"};
// A name given as a folder (--index, --watch) that is none.
inline constexpr FixedText kNoFolder{
    "\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n",
    u8"ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘがありません\n"};
// After many sources: pages written (those with limit messages among
// them), with limits, failed.
inline constexpr FixedText kSummary{
    "%u\x8c\x8f\x82\xf0\x8f\x91\x82\xab\x82\xdc\x82\xb5\x82\xbd \x90\xa7\x8c\xc0\x82\xa0\x82\xe8 %u\x8c\x8f "
    "\x8e\xb8\x94s %u\x8c\x8f\n",
    u8"%u件を書きました 制限あり %u件 失敗 %u件\n"};

// --watch: once the first conversions are done; after the name of a
// source that is gone; when a folder cannot be watched.
inline constexpr FixedText kWatching{
    "\x95\xcf\x8dX\x82\xf0\x91\xd2\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7 Ctrl+C\x82\xc5\x8fI\x97\xb9\n",
    u8"変更を待っています Ctrl+Cで終了\n"};
inline constexpr FixedText kSourceDeleted{
    " \x82\xcd\x8d\xed\x8f\x9c\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd htm\xcc\xa7\xb2\xd9\x82\xcd\x8e"
    "c\x82\xb5\x82\xdc\x82\xb7\n",
    u8" は削除されました htmﾌｧｲﾙは残します\n"};
// After the name of a source whose job failed, in a run over many.
inline constexpr FixedText kSourceNotConverted{
    " \x82\xcd\x95\xcf\x8a\xb7\x82\xb5\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\n", u8" は変換しませんでした\n"};
inline constexpr FixedText kCannotWatch{"\xb4\xd7\xb0:\x8a\xc4\x8e\x8b\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\n",
                                        u8"ｴﾗｰ:監視できません\n"};

// The browser's screen.
// Row 0, 80 columns.
inline constexpr FixedText kBanner{
    " Velmor TAMSEK  Ver99B                                            \x8fI\x97\xb9:ESC or Q ",
    u8" Velmor TAMSEK  Ver99B                                            終了:ESC or Q "};
// Row 1, 80 columns.
inline constexpr FixedText kHeader{
    "---\xcc\xa7\xb2\xd9\x96\xbc-------\x93\xfa\x95t---\x8e\x9e\x8d\x8f----\xcc\xa7\xb2\xd9\x93\xe0\x97"
    "e-----------------------------------------",
    u8"---ﾌｧｲﾙ名-------日付---時刻----ﾌｧｲﾙ内容-----------------------------------------"};
inline constexpr FixedText kInstruction1{
    " CHTML\x82\xc9\x95\xcf\x8a\xb7\x82\xb7\x82\xe9\xcc\xa7\xb2\xd9\x82\xf0\x91I\x82\xd1"
    "Enter\xb7\xb0\x82\xf0\x89\x9f\x82\xb5\x82\xdc\x82\xb7\n",
    u8" CHTMLに変換するﾌｧｲﾙを選びEnterｷｰを押します\n"};
inline constexpr FixedText kInstruction2{
    " \x95\xcf\x8a\xb7\x82\xb3\x82\xea\x82\xbd\xcc\xa7\xb2\xd9\x82\xcd \x93\xaf\x82\xb6\x83t\x83@\x83"
    "C\x83\x8b\x96\xbc\x82\xc5 xxxx.htm \x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7",
    u8" 変換されたﾌｧｲﾙは 同じファイル名で xxxx.htm になります"};
// In yellow at row 2, when the list is empty.
inline constexpr FixedText kNoFiles{"\xcc\xa7\xb2\xd9\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
                                    u8"ﾌｧｲﾙがありません"};
inline constexpr FixedText kCannotEnter{
    "\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xc9\x93\xfc\x82\xea\x82\xdc\x82\xb9\x82\xf1",
    u8"ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘに入れません"};
inline constexpr FixedText kPathTooLong{
    "\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\n",
    u8"ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘ名が長すぎます\n"};
// At start-up, when the working directory was removed.
inline constexpr FixedText kNoWorkingDirectory{
    "\xb4\xd7\xb0:\x8d\xec\x8b\xc6\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n",
    u8"ｴﾗｰ:作業ﾃﾞｨﾚｸﾄﾘがありません\n"};
// Alone on a window smaller than the screen needs, cut to its width.
inline constexpr FixedText kWindowTooSmall{
    "\x89\xe6\x96\xca\x82\xaa\x8f\xac\x82\xb3\x82\xb7\x82\xac\x82\xdc\x82\xb7: "
    "80x24\x88\xc8\x8f\xe3\x82\xc9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2  ESC:\x8fI\x97\xb9",
    u8"画面が小さすぎます: 80x24以上にしてください  ESC:終了"};
// The name of the parent entry.
inline constexpr FixedText kParentName{"\x81\xa9", u8"←"};
// Before a text whose page is up to date.
inline constexpr FixedText kUpToDateMark{"\xa5", u8"･"};

// Characters the passes look for or write.
// A rule line is this or "-" alone.
inline constexpr FixedText kRuleDash{"\x81|", u8"－"};
// A bullet line begins with this or with kHalfWidthBullet.
inline constexpr FixedText kBullet{
    "\x81"
    "E",
    u8"・"};
inline constexpr FixedText kHalfWidthBullet{"\xa5", u8"･"};
// A tab outside a block becomes four of these.
inline constexpr FixedText kFullWidthSpace{"\x81@", u8"　"};
// What a character without a Shift-JIS form becomes (--substitute).
inline constexpr FixedText kGetaMark{"\x81\xac", u8"〓"};

// Every text above, for the test that checks them.
inline constexpr const FixedText* kAll[] = {
    &kSourceTooLarge,
    &kSourceEmpty,
    &kNoSource,
    &kPageIsSource,
    &kNotAPage,
    &kCannotWritePage,
    &kPageWriteFailed,
    &kSourceTooLarge64,
    &kSourceNotUtf8,
    &kSourceNoShiftJis,
    &kSourceUtf16,
    &kSourceNotUtf16,
    &kCharacterSubstituted,
    &kMoreSubstituted,
    &kLooksLikeUtf8,
    &kNameNoShiftJis,
    &kDirectoryKeepsPage,
    &kLineTooLong,
    &kPlainTextTooLong,
    &kImageTooLong,
    &kAnchorTooLong,
    &kInlineTooLong,
    &kInlineTooManyLines,
    &kLayoutTooLong,
    &kLayoutTooManyLines,
    &kConverted,
    &kBytes,
    &kIndexNext,
    &kIndexBack,
    &kIndexWritten,
    &kIndexLinks,
    &kIndexHasSource,
    &kIndexPageIsAPage,
    &kNoFolder,
    &kSummary,
    &kWatching,
    &kSourceDeleted,
    &kSourceNotConverted,
    &kCannotWatch,
    &kBanner,
    &kHeader,
    &kInstruction1,
    &kInstruction2,
    &kNoFiles,
    &kCannotEnter,
    &kPathTooLong,
    &kNoWorkingDirectory,
    &kWindowTooSmall,
    &kParentName,
    &kUpToDateMark,
    &kRuleDash,
    &kBullet,
    &kHalfWidthBullet,
    &kFullWidthSpace,
    &kGetaMark,
};

}  // namespace text

}  // namespace tamsek
