#include "convert/html_archive.h"

#include "convert/eml_folder.h"
#include "convert/outputs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>
#include <utility>

#include "convert/html_assets.h"
#include "convert/html_text.h"
#include "convert/html_threads.h"
#include "convert/message_writer.h"
#include "global/utf8.h"
#include "platform/file.h"
#include "platform/locations.h"
#include "platform/path.h"

namespace plimber::html {
namespace {

// The files every log folder holds beside its message pages, whose names
// begin with a digit (or "m").
constexpr char kThreadPage[] = "index.html";
constexpr char kDatePage[] = "dates.html";
constexpr char kAuthorPage[] = "authors.html";
constexpr char kSearchData[] = "search-data.js";
constexpr char kSpill[] = ".bodies";
// What the pages of the whole archive share.
constexpr char kStyleFile[] = "style.css";
constexpr char kScriptFile[] = "archive.js";

// Text on its way to a file is written out in pieces of about this size.
constexpr size_t kChunk = size_t{32} << 10;

constexpr char kMarkerText[] =
    "This folder is an HTML archive of forum logs, written by plimber-cli.\n"
    "A run into it again replaces the whole folder.\n";

// The text of a file name or other UTF-8 text of the system, as a page
// shows it.
std::string SystemText(std::string_view text) {
  PageText converter;
  std::string out, ignored;
  converter.Append(text, Utf8(), &out, &ignored);
  return out;
}

// "garden01" of "garden01.log": the forum's name as the log's file name
// gives it.
std::string_view ForumName(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? file_name
                                                   : file_name.substr(0, dot);
}

// A folder name for the log made of the forum name's ASCII letters and
// digits, unique in the archive without regard to case.
std::string LogFolderName(std::string_view file_name,
                          std::vector<std::string>* taken) {
  std::string base;
  for (const char c : ForumName(file_name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain) {
      base.push_back(c);
    } else if (base.empty() || base.back() != '_') {
      base.push_back('_');
    }
  }
  if (base.find_first_not_of('_') == std::string::npos) base = "log";
  // Names the archive's own files or the system keep.
  static constexpr std::string_view kKept[] = {"con", "prn",  "aux",
                                               "nul", "com1", "lpt1"};
  auto lowered = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  for (const std::string_view kept : kKept)
    if (lowered(base) == kept) base.append("_");
  std::string name = base;
  for (int n = 2;; ++n) {
    const std::string key = lowered(name);
    if (std::find(taken->begin(), taken->end(), key) == taken->end()) {
      taken->push_back(key);
      return name;
    }
    name = base + "-" + std::to_string(n);
  }
}

// Appends `n` (not negative) in at least `width` digits.
void AppendDigits(int n, int width, std::string* out) {
  char digits[12];
  int at = sizeof digits;
  unsigned v = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    digits[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 || static_cast<int>(sizeof digits) - at < width);
  out->append(digits + at, sizeof digits - static_cast<size_t>(at));
}

// "1999-03-01T22:40": the machine-readable form of a calendar date and
// time, for <time>; nothing for a message without a calendar date.
void AppendDateTimeAttribute(const DateKey& key, std::string* out) {
  AppendDigits(key.Year, 4, out);
  out->push_back('-');
  AppendDigits(key.Month, 2, out);
  out->push_back('-');
  AppendDigits(key.Day, 2, out);
  if (key.Hour < 0) return;
  out->push_back('T');
  AppendDigits(key.Hour, 2, out);
  out->push_back(':');
  AppendDigits(key.Minute, 2, out);
}

// The start of every page up to its title, which the caller appends
// escaped; then AppendPageHead.
void AppendPageStart(std::string* out) {
  out->append(
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<meta name=\"color-scheme\" content=\"light "
      "dark\">\n<meta name=\"generator\" content=\"plimber-cli\">\n<title>");
}

// The rest of the page's head: `root` is the way to the archive's top (""
// or "../").
void AppendPageHead(std::string_view root, std::string_view body_class,
                    std::string* out) {
  out->append("</title>\n<link rel=\"stylesheet\" href=\"");
  out->append(root).append(kStyleFile).append("\">\n</head>\n<body class=\"");
  out->append(body_class).append("\">\n");
}

// The start of a page whose title is the plain text `title`.
void AppendPageStart(std::string_view title, std::string_view root,
                     std::string_view body_class, std::string* out) {
  AppendPageStart(out);
  AppendEscaped(title, out);
  AppendPageHead(root, body_class, out);
}

void AppendPageEnd(std::string_view root, bool script, std::string* out) {
  if (script)
    out->append("<script src=\"")
        .append(root)
        .append(kScriptFile)
        .append("\"></script>\n");
  out->append("</body>\n</html>\n");
}

// The search box of an index page; `bases` are the folders of the logs it
// searches, each ending in "/" (or "" for the page's own).
void AppendSearchBox(std::string_view bases, std::string_view what,
                     std::string* out) {
  out->append(
      "<form class=\"search\" role=\"search\" action=\"#\" data-bases=\"");
  AppendEscaped(bases, out);
  out->append(
      "\">\n<label for=\"q\">検索</label>\n<input type=\"search\" id=\"q\" "
      "name=\"q\" autocomplete=\"off\" placeholder=\"");
  AppendEscaped(what, out);
  out->append(
      "\">\n<button type=\"submit\">検索</button>\n</form>\n"
      "<div id=\"results\" class=\"results\" aria-live=\"polite\"></div>\n");
}

// A message's date as shown, in <time> when it is a calendar date.
void AppendTime(std::string_view shown, const DateKey& key, std::string* out) {
  if (shown.empty()) return;
  if (!key.Dated) {
    out->append("<span class=\"date\">");
    AppendEscaped(shown, out);
    out->append("</span>");
    return;
  }
  out->append("<time class=\"date\" datetime=\"");
  AppendDateTimeAttribute(key, out);
  out->append("\">");
  AppendEscaped(shown, out);
  out->append("</time>");
}

// A file of the archive written piece by piece: its text is appended to
// Text() and goes to the file whenever Flush finds it about kChunk long.
// A failure is kept in Error(); the file is then discarded.
class ChunkedFile {
 public:
  bool Open(std::string path) {
    path_ = std::move(path);
    return file_.Open(path_, &error_);
  }
  const std::string& Path() const { return path_; }
  const platform::FileError& Error() const { return error_; }
  std::string& Text() { return text_; }
  bool Flush() { return text_.size() < kChunk || WriteText(); }
  bool Close() {
    if (!WriteText() || !file_.Commit(&error_)) return false;
    std::string().swap(text_);
    return true;
  }
  void Discard() {
    file_.Discard();
    std::string().swap(text_);
  }

 private:
  bool WriteText() {
    if (!file_.Write(text_, &error_)) return false;
    text_.clear();
    return true;
  }

  std::string path_;
  platform::OutputFile file_;
  std::string text_;
  platform::FileError error_;
};

}  // namespace

// One log's part. Each message's texts, as the log has them and as the
// pages show them, go one after another into one string, and its entry
// holds where they end. Its search data is written as the messages come,
// as it needs nothing of the other messages. Its page needs the whole log
// (its replies, the previous and next message by date and by thread, and
// whether the message it answers comes later or not at all), so the body,
// converted and escaped for the page, waits for Finish: in memory, and in
// a spill file of the log's folder once the bodies outgrow kChunk. At
// Finish the pages are written, reading the bodies back in order.
class HtmlArchive::Part : public LogSink {
 public:
  Part(HtmlArchive& archive, const SinkLog& log, std::string folder,
       std::vector<Failure>* failures)
      : archive_(archive),
        index_(log.Index),
        name_(SystemText(log.Name)),
        code_page_(*log.LogCodePage),
        folder_(std::move(folder)),
        failures_(failures) {}

  ~Part() override {
    spill_.Discard();
    search_.Discard();
  }

  bool Open() {
    platform::FileError reason;
    if (!pages_.Open(folder_, &reason)) return Fail(folder_, reason);
    if (!search_.Open(platform::JoinPath(folder_, kSearchData)))
      return Fail(search_.Path(), search_.Error());
    std::string& data = search_.Text();
    data = "plimberSearch.take(\"";
    AppendJsString(name_, &data);
    data.append("\",[\n");
    return true;
  }

  Taken Add(OutgoingMessage& message) override;
  void Finish(LogReport& report) override;

 private:
  // A message's texts, in the order they stand in texts_.
  enum Text {
    kRawNumber,  // the number as the log has it, to match replies
    kRawReply,   // the number it answers, as the log has it
    kNumber,     // the number as shown, with the suffix
    kReply,      // the number it answers, as shown
    kPage,       // its page's file name
    kHandle,
    kId,
    kSubject,
    kDate,  // "1999/03/01 22:40", as far as the log gives them
    kTextCount
  };
  struct Entry {
    size_t End[kTextCount];  // where each of its texts ends in texts_
    DateKey Key;
    uint64_t BodyEnd = 0;  // where its page's body ends among the bodies
  };

  bool Fail(std::string_view path, const platform::FileError& reason) {
    return Fail(FileFailure(Step::kWritingOutput, path, reason));
  }
  bool Fail(std::string_view path, Reason why) {
    Failure failure;
    failure.Path = path;
    failure.Why = why;
    return Fail(std::move(failure));
  }
  bool Fail(Failure failure) {
    if (!failed_) archive_.Fail(std::move(failure), *failures_);
    failed_ = true;
    spill_.Discard();
    search_.Discard();
    std::string().swap(bodies_);
    return false;
  }
  bool Stopped() const { return failed_ || archive_.Failed(); }
  std::string SpillPath() const { return platform::JoinPath(folder_, kSpill); }
  // Appends `bytes` of the log, in UTF-8, to *out.
  void Convert(std::string_view bytes, std::string* out) {
    replacements_ += text_.Append(bytes, code_page_, out, &convert_error_);
  }
  std::string_view Of(int32_t m, Text text) const {
    const Entry& e = entries_[static_cast<size_t>(m)];
    const size_t begin =
        text > 0
            ? e.End[text - 1]
            : (m > 0 ? entries_[static_cast<size_t>(m) - 1].End[kTextCount - 1]
                     : 0);
    return std::string_view(texts_).substr(begin, e.End[text] - begin);
  }
  std::string_view SubjectShown(int32_t m) const {
    const std::string_view subject = Of(m, kSubject);
    return subject.empty() ? std::string_view("（件名なし）") : subject;
  }
  const DateKey& KeyOf(int32_t m) const {
    return entries_[static_cast<size_t>(m)].Key;
  }
  // A message page, written relative to the log's folder, which is open.
  bool WriteFile(std::string_view name, std::string_view text) {
    platform::FileError reason;
    platform::WriteOutcome outcome;
    if (pages_.Write(name, text, &outcome, &reason)) return true;
    return Fail(platform::JoinPath(folder_, name), reason);
  }
  bool ReadBody(platform::InputFile* spill, size_t size,
                std::string_view* body);
  void AppendLink(int32_t m, std::string* out) const;
  void AppendListItem(int32_t m, std::string* out) const;
  void AppendMessagePage(int32_t m, std::string_view body, std::string* out);
  void AppendIndexStart(std::string_view title, std::string_view current,
                        std::string* out) const;
  // The index pages, each written as it is made: false when the file
  // failed.
  using IndexMaker = bool (Part::*)(ChunkedFile*) const;
  bool WriteIndex(std::string_view name, IndexMaker make) {
    ChunkedFile file;
    if (file.Open(platform::JoinPath(folder_, name)) && (this->*make)(&file) &&
        file.Close())
      return true;
    return Fail(file.Path(), file.Error());
  }
  bool AppendThreadIndex(ChunkedFile* file) const;
  bool AppendDateIndex(ChunkedFile* file) const;
  bool AppendAuthorIndex(ChunkedFile* file) const;
  // The start of its search entry, up to where the body goes: `["number",
  // "page", "subject", "handle", "id", "date", "`.
  void AppendSearchFields(int32_t m, std::string* out) const;

  HtmlArchive& archive_;
  const size_t index_;
  const std::string name_;
  const CodePage& code_page_;
  const std::string folder_;
  std::vector<Failure>* failures_;
  bool failed_ = false;

  PageText text_;
  std::string convert_error_;
  size_t replacements_ = 0;
  std::string texts_;
  std::vector<Entry> entries_;
  ChunkedFile search_;
  // The bodies of the pages: those not yet in the spill, and while the
  // pages are written, those read back from it.
  std::string bodies_;
  size_t read_at_ = 0;  // the next body read back begins here in bodies_
  platform::OutputFile spill_;
  bool spilling_ = false;
  uint64_t spilled_ = 0;          // bytes of bodies in the spill
  platform::OutputFolder pages_;  // the log's folder, for its pages

  Threads threads_;
  std::vector<int32_t> by_date_;
  std::vector<int32_t> thread_place_, date_place_;
};

Taken HtmlArchive::Part::Add(OutgoingMessage& message) {
  if (Stopped()) return Taken::kTaken;
  const MessageFields& f = message.Fields();
  const size_t texts_before = texts_.size();
  try {
    Entry e;
    std::string& t = texts_;
    t.append(f.MessageNumber);
    e.End[kRawNumber] = t.size();
    t.append(f.ReplyNumber);
    e.End[kRawReply] = t.size();
    Convert(f.MessageNumber, &t);
    t.append(message.Suffix());
    e.End[kNumber] = t.size();
    Convert(f.ReplyNumber, &t);
    e.End[kReply] = t.size();
    const size_t page = t.size();
    t.append(EmlFileName(code_page_, f.MessageNumber, message.Suffix()));
    t.resize(t.size() - 4);  // ".eml"
    if (t.size() == page || t[page] < '0' || t[page] > '9') t.insert(page, "m");
    t.append(".html");
    e.End[kPage] = t.size();
    Convert(f.HandleName, &t);
    while (t.size() > e.End[kPage] && t.back() == ' ') t.pop_back();
    e.End[kHandle] = t.size();
    Convert(f.SenderId, &t);
    e.End[kId] = t.size();
    Convert(f.Subject, &t);
    e.End[kSubject] = t.size();
    const LogDate& date = f.MessageDate;
    const LogTime& time = f.MessageTime;
    const size_t date_begin = t.size();
    if (date.IsCalendarDate()) {
      AppendDigits(date.Year, 4, &t);
      t.push_back('/');
      AppendDigits(date.Month, 2, &t);
      t.push_back('/');
      AppendDigits(date.Day, 2, &t);
    } else {
      Convert(date.Text, &t);
    }
    if (time.IsTimeOfDay() || !time.Text.empty()) {
      const bool blank = t.size() > date_begin;
      if (blank) t.push_back(' ');
      if (time.IsTimeOfDay()) {
        AppendDigits(time.Hour, 2, &t);
        t.push_back(':');
        AppendDigits(time.Minute, 2, &t);
      } else {
        Convert(time.Text, &t);
      }
    }
    e.End[kDate] = t.size();
    e.Key = {date.IsCalendarDate(),
             date.Year,
             date.Month,
             date.Day,
             time.Hour,
             time.Minute};
    // Its search entry, with the body, which is converted once and goes
    // escaped both to the search entry and to the bodies of the pages.
    std::string& data = search_.Text();
    entries_.push_back(e);
    AppendSearchFields(static_cast<int32_t>(entries_.size() - 1), &data);
    replacements_ +=
        text_.AppendTwice(f.Body, code_page_, &bodies_, &data, &convert_error_);
    data.append("\"],\n");
    entries_.back().BodyEnd = spilled_ + bodies_.size();
  } catch (const std::bad_alloc&) {
    texts_.resize(texts_before);
    Fail(folder_, Reason::kNotEnoughMemory);
    return Taken::kTaken;
  }
  if (!search_.Flush()) {
    Fail(search_.Path(), search_.Error());
    return Taken::kTaken;
  }
  platform::FileError reason;
  if (bodies_.size() >= kChunk) {
    if (!spilling_ && !spill_.Open(SpillPath(), &reason)) {
      Fail(SpillPath(), reason);
      return Taken::kTaken;
    }
    spilling_ = true;
    if (!spill_.Write(bodies_, &reason)) {
      Fail(SpillPath(), reason);
      return Taken::kTaken;
    }
    spilled_ += bodies_.size();
    bodies_.clear();
  }
  return Taken::kTaken;
}

bool HtmlArchive::Part::ReadBody(platform::InputFile* spill, size_t size,
                                 std::string_view* body) {
  if (bodies_.size() - read_at_ < size) {
    bodies_.erase(0, read_at_);
    read_at_ = 0;
    while (bodies_.size() < size) {
      const size_t have = bodies_.size();
      bodies_.resize(std::max(size, kChunk));
      size_t got = 0;
      platform::FileError reason;
      const bool read = spill->Read(bodies_.data() + have,
                                    bodies_.size() - have, &got, &reason);
      bodies_.resize(have + got);
      if (!read) return Fail(SpillPath(), reason);
      if (got == 0) return Fail(SpillPath(), Reason::kCutShort);
    }
  }
  *body = std::string_view(bodies_).substr(read_at_, size);
  read_at_ += size;
  return true;
}

void HtmlArchive::Part::AppendLink(int32_t m, std::string* out) const {
  out->append("<a href=\"");
  AppendLinkName(Of(m, kPage), out);
  out->append("\">No. ");
  AppendEscaped(Of(m, kNumber), out);
  out->push_back(' ');
  AppendEscaped(SubjectShown(m), out);
  out->append("</a>");
}

// A message in a list: the link, the handle and the date.
void HtmlArchive::Part::AppendListItem(int32_t m, std::string* out) const {
  AppendLink(m, out);
  out->append(" <span class=\"who\">");
  AppendEscaped(Of(m, kHandle), out);
  out->append("</span> ");
  AppendTime(Of(m, kDate), KeyOf(m), out);
}

void HtmlArchive::Part::AppendMessagePage(int32_t m, std::string_view body,
                                          std::string* out) {
  const std::string_view subject = SubjectShown(m);
  const std::string_view number = Of(m, kNumber);
  out->clear();
  AppendPageStart(out);
  AppendEscaped(subject, out);
  out->append(" — ");
  AppendEscaped(name_, out);
  out->append(" No. ");
  AppendEscaped(number, out);
  AppendPageHead("../", "message", out);
  out->append(
      "<header class=\"site\">\n<nav class=\"crumbs\" aria-label=\"現在地\">"
      "<a href=\"../index.html\">ログ一覧</a> › <a href=\"index.html\">");
  AppendEscaped(name_, out);
  out->append("</a> › No. ");
  AppendEscaped(number, out);
  out->append(
      "</nav>\n<nav class=\"views\" aria-label=\"一覧\"><a "
      "href=\"index.html\">スレッド</a> <a href=\"dates.html\">日付順</a> <a "
      "href=\"authors.html\">投稿者</a></nav>\n</header>\n<main>\n"
      "<article>\n<h1>");
  AppendEscaped(subject, out);
  out->append(
      "</h1>\n<dl class=\"fields\">\n<dt>投稿者</dt><dd><span class=\"who\">");
  AppendEscaped(Of(m, kHandle), out);
  out->append("</span> <span class=\"id\">");
  AppendEscaped(Of(m, kId), out);
  out->append("</span></dd>\n<dt>日時</dt><dd>");
  AppendTime(Of(m, kDate), KeyOf(m), out);
  out->append("</dd>\n<dt>ログ</dt><dd>");
  AppendEscaped(name_, out);
  out->append(" の No. ");
  AppendEscaped(number, out);
  out->append("</dd>\n");
  const int32_t parent = threads_.Parent[static_cast<size_t>(m)];
  if (parent != kNoMessage) {
    out->append("<dt>返信先</dt><dd>");
    AppendListItem(parent, out);
    out->append("</dd>\n");
  } else if (!Of(m, kRawReply).empty()) {
    out->append("<dt>返信先</dt><dd>No. ");
    AppendEscaped(Of(m, kReply), out);
    out->append(threads_.ParentMissing[static_cast<size_t>(m)]
                    ? "（このログにはありません）"
                    : "（この投稿自身、または返信の輪）");
    out->append("</dd>\n");
  }
  // The body is escaped already.
  out->append("</dl>\n<pre class=\"body\">").append(body).append("</pre>\n");
  const int32_t first_reply = threads_.FirstReply[static_cast<size_t>(m)];
  if (first_reply != kNoMessage) {
    out->append("<section class=\"replies\">\n<h2>返信</h2>\n<ul>\n");
    for (int32_t r = first_reply; r != kNoMessage;
         r = threads_.NextReply[static_cast<size_t>(r)]) {
      out->append("<li>");
      AppendListItem(r, out);
      out->append("</li>\n");
    }
    out->append("</ul>\n</section>\n");
  }
  out->append("</article>\n<nav class=\"pager\" aria-label=\"前後の投稿\">\n");
  const auto pager = [&](std::string_view label,
                         const std::vector<int32_t>& order,
                         const std::vector<int32_t>& place, bool rel) {
    const int32_t at = place[static_cast<size_t>(m)];
    out->append("<p><span class=\"label\">").append(label).append("</span> ");
    if (at > 0) {
      out->append("<a href=\"");
      AppendLinkName(Of(order[static_cast<size_t>(at) - 1], kPage), out);
      out->append(rel ? "\" rel=\"prev\">← 前" : "\">← 前").append("</a>");
    } else {
      out->append("<span class=\"none\">← 前</span>");
    }
    out->append(" ");
    if (static_cast<size_t>(at) + 1 < order.size()) {
      out->append("<a href=\"");
      AppendLinkName(Of(order[static_cast<size_t>(at) + 1], kPage), out);
      out->append(rel ? "\" rel=\"next\">次 →" : "\">次 →").append("</a>");
    } else {
      out->append("<span class=\"none\">次 →</span>");
    }
    out->append("</p>\n");
  };
  pager("日付順", by_date_, date_place_, true);
  pager("スレッド順", threads_.Order, thread_place_, false);
  out->append("</nav>\n</main>\n");
  AppendPageEnd("../", false, out);
}

void HtmlArchive::Part::AppendIndexStart(std::string_view title,
                                         std::string_view current,
                                         std::string* out) const {
  AppendPageStart(std::string(title) + " — " + name_, "../", "index", out);
  out->append(
      "<header class=\"site\">\n<nav class=\"crumbs\" aria-label=\"現在地\">"
      "<a href=\"../index.html\">ログ一覧</a> › ");
  AppendEscaped(name_, out);
  out->append("</nav>\n<nav class=\"views\" aria-label=\"一覧\">");
  const std::pair<std::string_view, std::string_view> views[] = {
      {kThreadPage, "スレッド"},
      {kDatePage, "日付順"},
      {kAuthorPage, "投稿者"}};
  for (const auto& [page, label] : views) {
    out->append(" <a href=\"").append(page).append("\"");
    if (page == current) out->append(" aria-current=\"page\"");
    out->append(">").append(label).append("</a>");
  }
  out->append("</nav>\n</header>\n<main>\n<h1>");
  AppendEscaped(name_, out);
  out->append(" <span class=\"sub\">").append(title).append("</span></h1>\n");
  out->append("<p class=\"meta\">").append(std::to_string(entries_.size()));
  out->append(" 件");
  if (!entries_.empty()) {
    out->append("、");
    AppendEscaped(Of(by_date_.front(), kDate), out);
    out->append(" 〜 ");
    AppendEscaped(Of(by_date_.back(), kDate), out);
  }
  out->append("</p>\n");
  AppendSearchBox("", "件名・投稿者・本文の語", out);
}

bool HtmlArchive::Part::AppendThreadIndex(ChunkedFile* file) const {
  std::string* out = &file->Text();
  AppendIndexStart("スレッド", kThreadPage, out);
  out->append("<ul class=\"tree\">\n");
  for (const int32_t m : threads_.Order) {
    const int32_t depth = threads_.Depth[static_cast<size_t>(m)];
    out->append(depth == 0 ? "<li class=\"root\"" : "<li");
    if (depth > 0)
      out->append(" style=\"--depth:")
          .append(std::to_string(depth))
          .append("\"");
    out->append(">");
    AppendListItem(m, out);
    if (threads_.ParentMissing[static_cast<size_t>(m)]) {
      out->append(" <span class=\"note\">No. ");
      AppendEscaped(Of(m, kReply), out);
      out->append(" への返信（このログにはありません）</span>");
    }
    out->append("</li>\n");
    if (!file->Flush()) return false;
  }
  out->append("</ul>\n</main>\n");
  AppendPageEnd("../", true, out);
  return true;
}

bool HtmlArchive::Part::AppendDateIndex(ChunkedFile* file) const {
  std::string* out = &file->Text();
  AppendIndexStart("日付順", kDatePage, out);
  out->append(
      "<p class=\"order\" hidden>並び順: <button type=\"button\" "
      "data-order=\"oldest\" aria-pressed=\"true\">古い順</button> <button "
      "type=\"button\" data-order=\"newest\" "
      "aria-pressed=\"false\">新しい順</button></p>\n<div class=\"months\">\n");
  size_t i = 0;
  while (i < by_date_.size()) {
    const DateKey& first = KeyOf(by_date_[i]);
    size_t end = i;
    auto same_month = [&](const DateKey& k) {
      return k.Dated == first.Dated &&
             (!k.Dated || (k.Year == first.Year && k.Month == first.Month));
    };
    while (end < by_date_.size() && same_month(KeyOf(by_date_[end]))) ++end;
    out->append("<section class=\"month\">\n<h2>");
    if (first.Dated) {
      out->append(std::to_string(first.Year)).append("年");
      out->append(std::to_string(first.Month)).append("月");
    } else {
      out->append("日付のない投稿");
    }
    out->append(" <span class=\"count\">").append(std::to_string(end - i));
    out->append(" 件</span></h2>\n<ol>\n");
    for (; i < end; ++i) {
      out->append("<li>");
      AppendListItem(by_date_[i], out);
      out->append("</li>\n");
      if (!file->Flush()) return false;
    }
    out->append("</ol>\n</section>\n");
  }
  out->append("</div>\n</main>\n");
  AppendPageEnd("../", true, out);
  return true;
}

bool HtmlArchive::Part::AppendAuthorIndex(ChunkedFile* file) const {
  std::string* out = &file->Text();
  AppendIndexStart("投稿者", kAuthorPage, out);
  // Members by ID, each with the handles it wrote under.
  struct Author {
    std::vector<std::string_view> Handles;
    std::vector<int32_t> Messages;
  };
  std::map<std::string_view, Author> authors;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int32_t m = static_cast<int32_t>(i);
    Author& a = authors[Of(m, kId)];
    const std::string_view handle = Of(m, kHandle);
    if (std::find(a.Handles.begin(), a.Handles.end(), handle) ==
        a.Handles.end())
      a.Handles.push_back(handle);
    a.Messages.push_back(m);
  }
  std::vector<std::pair<std::string_view, const Author*>> sorted;
  sorted.reserve(authors.size());
  for (const auto& [id, a] : authors) sorted.emplace_back(id, &a);
  std::stable_sort(
      sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
        return x.second->Messages.size() > y.second->Messages.size();
      });
  out->append(
      "<table class=\"authors\">\n<thead><tr><th scope=\"col\">ハンドル</th>"
      "<th scope=\"col\">会員 ID</th><th scope=\"col\" "
      "class=\"num\">件数</th><th scope=\"col\">投稿</th></tr></thead>\n"
      "<tbody>\n");
  for (const auto& [id, a] : sorted) {
    out->append("<tr><td class=\"who\">");
    for (size_t h = 0; h < a->Handles.size(); ++h) {
      if (h > 0) out->append("<br>");
      AppendEscaped(a->Handles[h], out);
    }
    out->append("</td><td class=\"id\">");
    AppendEscaped(id, out);
    out->append("</td><td class=\"num\">")
        .append(std::to_string(a->Messages.size()));
    out->append("</td><td><details><summary>投稿を見る</summary><ul>\n");
    for (const int32_t m : a->Messages) {
      out->append("<li>");
      AppendLink(m, out);
      out->append(" ");
      AppendTime(Of(m, kDate), KeyOf(m), out);
      out->append("</li>\n");
      if (!file->Flush()) return false;
    }
    out->append("</ul></details></td></tr>\n");
  }
  out->append("</tbody>\n</table>\n</main>\n");
  AppendPageEnd("../", true, out);
  return true;
}

void HtmlArchive::Part::AppendSearchFields(int32_t m, std::string* out) const {
  static constexpr Text kFields[] = {kNumber, kPage, kSubject,
                                     kHandle, kId,   kDate};
  out->append("[\"");
  for (const Text field : kFields) {
    AppendJsString(Of(m, field), out);
    out->append("\",\"");
  }
}

void HtmlArchive::Part::Finish(LogReport& report) {
  report.ArchiveReplacements = replacements_;
  if (Stopped()) return;
  platform::FileError reason;
  try {
    search_.Text().append("]);\n");
    if (!search_.Close()) {
      Fail(search_.Path(), search_.Error());
      return;
    }
    // The bodies not in the spill yet go there, to be read back in order
    // with the others.
    platform::InputFile spill;
    if (spilling_) {
      if (!spill_.Write(bodies_, &reason) || !spill_.Commit(&reason) ||
          !spill.Open(SpillPath(), &reason)) {
        Fail(SpillPath(), reason);
        return;
      }
      bodies_.clear();
    }
    const int32_t count = static_cast<int32_t>(entries_.size());
    std::vector<std::string_view> numbers, replies;
    std::vector<DateKey> keys;
    numbers.reserve(entries_.size());
    replies.reserve(entries_.size());
    keys.reserve(entries_.size());
    for (int32_t m = 0; m < count; ++m) {
      numbers.push_back(Of(m, kRawNumber));
      replies.push_back(Of(m, kRawReply));
      keys.push_back(KeyOf(m));
    }
    threads_ = BuildThreads(numbers, replies);
    by_date_ = DateOrder(keys);
    std::vector<std::string_view>().swap(numbers);
    std::vector<std::string_view>().swap(replies);
    std::vector<DateKey>().swap(keys);
    thread_place_.assign(entries_.size(), 0);
    date_place_.assign(entries_.size(), 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
      thread_place_[static_cast<size_t>(threads_.Order[i])] =
          static_cast<int32_t>(i);
      date_place_[static_cast<size_t>(by_date_[i])] = static_cast<int32_t>(i);
    }

    // The message pages, in log order, as their bodies come back.
    std::string page;
    uint64_t begin = 0;
    for (int32_t m = 0; m < count; ++m) {
      if (archive_.Failed()) return;
      const uint64_t end = entries_[static_cast<size_t>(m)].BodyEnd;
      std::string_view body;
      if (!ReadBody(&spill, static_cast<size_t>(end - begin), &body)) return;
      begin = end;
      AppendMessagePage(m, body, &page);
      if (!WriteFile(Of(m, kPage), page)) return;
    }
    std::string().swap(bodies_);
    pages_.Close();
    if (spilling_) {
      spill.Close();
      if (!platform::RemoveFolderTree(SpillPath(), &reason)) {
        Fail(SpillPath(), reason);
        return;
      }
    }
    std::string().swap(page);
    if (!WriteIndex(kThreadPage, &Part::AppendThreadIndex) ||
        !WriteIndex(kDatePage, &Part::AppendDateIndex) ||
        !WriteIndex(kAuthorPage, &Part::AppendAuthorIndex))
      return;
  } catch (const std::bad_alloc&) {
    Fail(folder_, Reason::kNotEnoughMemory);
    return;
  }
  if (!convert_error_.empty())
    failures_->push_back(
        NoUtf8ConverterFailure(report.LogPath, convert_error_));
  LogSummary summary;
  summary.Name = name_;
  summary.Messages = entries_.size();
  summary.Replacements = replacements_;
  if (!entries_.empty()) {
    summary.FirstDate = Of(by_date_.front(), kDate);
    summary.LastDate = Of(by_date_.back(), kDate);
  }
  summary.Finished = true;
  archive_.PartFinished(index_, std::move(summary));
}

HtmlArchive::HtmlArchive(std::string folder) : folder_(std::move(folder)) {}

HtmlArchive::~HtmlArchive() {
  if (started_ && !written_) RemoveOwnFolder();
}

void HtmlArchive::Fail(Failure failure, std::vector<Failure>& failures) {
  bool expected = false;
  if (!failed_.compare_exchange_strong(expected, true,
                                       std::memory_order_acq_rel))
    return;
  // The archive failed; the file or folder of it that did, when another.
  if (failure.Path != folder_) failure.Detail = std::move(failure.Path);
  failure.Path = folder_;
  failure.What = Step::kWritingOutput;
  failure.Output = kHtmlKind;
  failures.push_back(std::move(failure));
}

void HtmlArchive::Fail(std::string_view path, const platform::FileError& error,
                       std::vector<Failure>& failures) {
  Fail(FileFailure(Step::kWritingOutput, path, error), failures);
}

void HtmlArchive::Fail(std::string_view path, Reason why,
                       std::vector<Failure>& failures) {
  Failure failure;
  failure.Path = path;
  failure.Why = why;
  Fail(std::move(failure), failures);
}

void HtmlArchive::Start(std::vector<Failure>* failure_list) {
  std::vector<Failure>& failures = *failure_list;
  target_ = platform::LinkedPath(folder_);
  if (target_.empty()) target_ = folder_;
  platform::FileError reason;
  if (platform::FileExists(target_)) {
    if (!platform::IsFolder(target_)) {
      Fail(folder_, Reason::kNotAFolder, failures);
      return;
    }
    const bool empty = platform::IsEmptyFolder(target_, &reason);
    if (!empty && !reason.Text.empty()) {
      Fail(folder_, reason, failures);
      return;
    }
    if (!empty &&
        !platform::FileExists(platform::JoinPath(target_, kArchiveMarker))) {
      Fail(folder_, Reason::kNotAnArchive, failures);
      return;
    }
  }
  // Beside the folder, so that it can be moved into its place.
  const size_t cut = platform::LastSeparator(target_);
  const std::string parent =
      cut == std::string::npos
          ? std::string(".")
          : (cut == 0 ? target_.substr(0, 1) : target_.substr(0, cut));
  const std::string_view name = platform::FileNameOf(target_);
  std::string not_made;
  if (!platform::IsFolder(parent) &&
      !platform::MakeFolders(parent, &reason, &not_made)) {
    Fail(not_made, reason, failures);
    return;
  }
  const std::string stem = "." + std::string(name) + ".partial-" +
                           std::to_string(platform::ProcessId()) + "-";
  for (int n = 1;; ++n) {
    building_ = platform::JoinPath(parent, stem + std::to_string(n));
    reason = {};
    const platform::MakeFolderResult made =
        platform::MakeFolder(building_, &reason);
    if (made == platform::MakeFolderResult::kMade) break;
    if (made != platform::MakeFolderResult::kPathAccessError || n >= 1000) {
      Fail(building_, reason, failures);
      return;
    }
  }
  started_ = true;
}

std::unique_ptr<LogSink> HtmlArchive::StartLog(const SinkLog& log,
                                               std::vector<Failure>* failures) {
  if (!started_ || Failed()) return nullptr;
  const std::string folder =
      platform::JoinPath(building_, "log" + std::to_string(log.Index));
  platform::FileError reason;
  if (platform::MakeFolder(folder, &reason) !=
      platform::MakeFolderResult::kMade) {
    Fail(folder, reason, *failures);
    return nullptr;
  }
  auto part = std::make_unique<Part>(*this, log, folder, failures);
  if (!part->Open()) return nullptr;
  return part;
}

void HtmlArchive::PartFinished(size_t index, LogSummary summary) {
  std::lock_guard<std::mutex> lock(mu_);
  if (summaries_.size() <= index) summaries_.resize(index + 1);
  summaries_[index] = std::move(summary);
}

void HtmlArchive::LogDone(size_t index, std::vector<Failure>*) {
  std::lock_guard<std::mutex> lock(mu_);
  if (index < summaries_.size() && summaries_[index].Finished)
    done_.push_back(index);
}

LogSummary HtmlArchive::Summary(size_t index) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (index >= summaries_.size() ||
      std::find(done_.begin(), done_.end(), index) == done_.end())
    return {};
  return summaries_[index];
}

bool HtmlArchive::WriteSite(std::vector<Failure>& failures) {
  platform::FileError reason;
  auto write = [&](std::string_view name, std::string_view text) {
    const std::string path = platform::JoinPath(building_, name);
    if (platform::WriteWholeFile(path, text, &reason)) return true;
    Fail(path, reason, failures);
    return false;
  };
  // Each log's folder gets its name, in list order.
  std::vector<std::string> taken = {"style", "archive", "index"};
  std::vector<std::pair<std::string, const LogSummary*>> logs;
  std::vector<LogSummary> summaries;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const size_t index : done_) summaries.push_back(summaries_[index]);
  }
  std::vector<size_t> indexes;
  {
    std::lock_guard<std::mutex> lock(mu_);
    indexes = done_;
  }
  for (size_t i = 0; i < summaries.size(); ++i) {
    std::string name = LogFolderName(summaries[i].Name, &taken);
    const std::string from =
        platform::JoinPath(building_, "log" + std::to_string(indexes[i]));
    if (!platform::MovePath(from, platform::JoinPath(building_, name),
                            &reason)) {
      Fail(from, reason, failures);
      return false;
    }
    logs.emplace_back(std::move(name), &summaries[i]);
  }
  size_t total = 0;
  for (const LogSummary& s : summaries) total += s.Messages;
  std::string page;
  AppendPageStart("フォーラムログ一覧", "", "top", &page);
  page.append(
      "<header class=\"site\">\n<nav class=\"crumbs\" "
      "aria-label=\"現在地\">ログ一覧</nav>\n</header>\n<main>\n"
      "<h1>フォーラムログ一覧</h1>\n<p class=\"meta\">");
  page.append(std::to_string(logs.size())).append(" ログ、");
  page.append(std::to_string(total)).append(" 件</p>\n");
  std::string bases;
  for (const auto& [name, summary] : logs) {
    if (!bases.empty()) bases.push_back(' ');
    bases.append(name).append("/");
  }
  AppendSearchBox(bases, "すべてのログから件名・投稿者・本文の語", &page);
  page.append(
      "<table class=\"logs\">\n<thead><tr><th scope=\"col\">フォーラム</th>"
      "<th scope=\"col\">ログファイル</th><th scope=\"col\" "
      "class=\"num\">件数</th><th scope=\"col\">最初の投稿</th><th "
      "scope=\"col\">最後の投稿</th></tr></thead>\n<tbody>\n");
  for (const auto& [name, summary] : logs) {
    page.append("<tr><td><a href=\"");
    AppendLinkName(name, &page);
    page.append("/index.html\">");
    AppendEscaped(ForumName(summary->Name), &page);
    page.append("</a></td><td>");
    AppendEscaped(summary->Name, &page);
    page.append("</td><td class=\"num\">")
        .append(std::to_string(summary->Messages));
    page.append("</td><td>");
    AppendEscaped(summary->FirstDate, &page);
    page.append("</td><td>");
    AppendEscaped(summary->LastDate, &page);
    page.append("</td></tr>\n");
  }
  page.append("</tbody>\n</table>\n</main>\n");
  AppendPageEnd("", true, &page);
  return write("index.html", page) && write(kStyleFile, kStyleSheet) &&
         write(kScriptFile, kArchiveScript) &&
         write(kArchiveMarker, kMarkerText);
}

bool HtmlArchive::PutInPlace(std::vector<Failure>& failures) {
  platform::FileError reason;
  if (!platform::FileExists(target_)) {
    if (platform::MovePath(building_, target_, &reason)) return true;
    Fail(folder_, reason, failures);
    return false;
  }
  // The earlier archive steps aside, the new one takes its place, and only
  // then is the earlier one removed; if the new one cannot take its place,
  // the earlier one goes back.
  const std::string aside = building_ + "-old";
  if (!platform::MovePath(target_, aside, &reason)) {
    Fail(folder_, reason, failures);
    return false;
  }
  if (!platform::MovePath(building_, target_, &reason)) {
    platform::FileError ignored;
    platform::MovePath(aside, target_, &ignored);
    Fail(folder_, reason, failures);
    return false;
  }
  if (!platform::RemoveFolderTree(aside, &reason)) {
    // The new archive is in place; the earlier one is left beside it.
    Failure failure = OutputFailure(kHtmlKind, folder_, reason);
    failure.Detail = aside;
    failures.push_back(std::move(failure));
  }
  return true;
}

void HtmlArchive::Finish(bool commit, std::vector<Failure>* failure_list) {
  std::vector<Failure>& failures = *failure_list;
  if (!started_) return;
  if (commit && !Failed()) {
    // The earlier archive may have been replaced meanwhile by something
    // that is not one.
    platform::FileError reason;
    const bool replaceable =
        !platform::FileExists(target_) ||
        (platform::IsFolder(target_) &&
         (platform::FileExists(platform::JoinPath(target_, kArchiveMarker)) ||
          platform::IsEmptyFolder(target_, &reason)));
    if (!replaceable) {
      Fail(folder_, Reason::kNotAnArchive, failures);
    } else if (WriteSite(failures) && PutInPlace(failures)) {
      written_ = true;
      return;
    }
  }
  RemoveOwnFolder();
}

void HtmlArchive::RemoveOwnFolder() {
  platform::FileError ignored;
  if (platform::FileExists(building_))
    platform::RemoveFolderTree(building_, &ignored);
  started_ = false;
}

}  // namespace plimber::html
