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
constexpr size_t kChunk = size_t{256} << 10;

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

// "1999/03/01 22:40", as far as the log gives a date and a time.
std::string ShownDate(const LogDate& date, const LogTime& time,
                      std::string_view date_text, std::string_view time_text) {
  std::string out;
  if (date.IsCalendarDate()) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", date.Year,
                  date.Month, date.Day);
    out = buffer;
  } else {
    out = date_text;
  }
  if (time.IsTimeOfDay()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", time.Hour, time.Minute);
    if (!out.empty()) out.push_back(' ');
    out.append(buffer);
  } else if (!time_text.empty()) {
    if (!out.empty()) out.push_back(' ');
    out.append(time_text);
  }
  return out;
}

// The machine-readable form of a calendar date and time, for <time>.
std::string DateTimeAttribute(const LogDate& date, const LogTime& time) {
  if (!date.IsCalendarDate()) return {};
  char buffer[64];
  if (time.IsTimeOfDay()) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d", date.Year,
                  date.Month, date.Day, time.Hour, time.Minute);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.Year,
                  date.Month, date.Day);
  }
  return buffer;
}

// The start of every page: `title` is plain text, `root` the way to the
// archive's top ("" or "../").
void AppendPageStart(std::string_view title, std::string_view root,
                     std::string_view body_class, std::string* out) {
  out->append(
      "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<meta name=\"color-scheme\" content=\"light "
      "dark\">\n<meta name=\"generator\" content=\"plimber-cli\">\n<title>");
  AppendEscaped(title, out);
  out->append("</title>\n<link rel=\"stylesheet\" href=\"");
  out->append(root).append(kStyleFile).append("\">\n</head>\n<body class=\"");
  out->append(body_class).append("\">\n");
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

void AppendTime(std::string_view shown, std::string_view attribute,
                std::string* out) {
  if (shown.empty()) return;
  if (attribute.empty()) {
    out->append("<span class=\"date\">");
    AppendEscaped(shown, out);
    out->append("</span>");
    return;
  }
  out->append("<time class=\"date\" datetime=\"").append(attribute);
  out->append("\">");
  AppendEscaped(shown, out);
  out->append("</time>");
}

}  // namespace

// One log's part: each message's fields in a compact entry and its body,
// in UTF-8, in a spill file of the log's folder; at Finish the pages.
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

  ~Part() override { spill_.Discard(); }

  bool Open() {
    platform::FileError reason;
    if (!spill_.Open(platform::JoinPath(folder_, kSpill), &reason))
      return Fail(platform::JoinPath(folder_, kSpill), reason);
    return true;
  }

  Taken Add(OutgoingMessage& message) override;
  void Finish(LogReport& report) override;

 private:
  struct Entry {
    std::string RawNumber, RawReply;  // as the log has them, to match
    std::string Number;               // as shown, with the suffix
    std::string Reply;                // the reply number as shown
    std::string Page;                 // the page's file name
    std::string Handle, Id, Subject, Date, DateAttribute;
    DateKey Key;
    uint64_t BodyEnd = 0;  // where its body ends in the spill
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
    return false;
  }
  bool Stopped() const { return failed_ || archive_.Failed(); }
  std::string Converted(std::string_view bytes) {
    std::string out;
    replacements_ += text_.Append(bytes, code_page_, &out, &convert_error_);
    return out;
  }
  bool WriteFile(std::string_view name, std::string_view text) {
    platform::FileError reason;
    const std::string path = platform::JoinPath(folder_, name);
    if (platform::WriteWholeFile(path, text, &reason)) return true;
    return Fail(path, reason);
  }
  bool ReadBody(platform::InputFile& spill, size_t size, std::string* body);
  void AppendLink(int32_t m, std::string* out) const;
  void AppendListItem(int32_t m, std::string* out) const;
  void AppendMessagePage(int32_t m, std::string_view body, std::string* out);
  void AppendIndexStart(std::string_view title, std::string_view current,
                        std::string* out) const;
  void AppendThreadIndex(std::string* out) const;
  void AppendDateIndex(std::string* out) const;
  void AppendAuthorIndex(std::string* out) const;
  void AppendSearchEntry(const Entry& e, std::string_view body,
                         std::string* out) const;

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
  std::vector<Entry> entries_;
  platform::OutputFile spill_;
  std::string pending_;  // the spill's text on its way to the file
  uint64_t spilled_ = 0;
  std::string body_;  // reused from message to message

  Threads threads_;
  std::vector<int32_t> by_date_;
  std::vector<int32_t> thread_place_, date_place_;
};

Taken HtmlArchive::Part::Add(OutgoingMessage& message) {
  if (Stopped()) return Taken::kTaken;
  const MessageFields& f = message.Fields();
  try {
    Entry& e = entries_.emplace_back();
    e.RawNumber = f.MessageNumber;
    e.RawReply = f.ReplyNumber;
    e.Number = Converted(f.MessageNumber);
    e.Number.append(message.Suffix());
    if (!f.ReplyNumber.empty()) e.Reply = Converted(f.ReplyNumber);
    std::string page =
        EmlFileName(code_page_, f.MessageNumber, message.Suffix());
    page.resize(page.size() - 4);  // ".eml"
    if (page.empty() || page[0] < '0' || page[0] > '9') page.insert(0, "m");
    e.Page = page.append(".html");
    e.Handle = Converted(f.HandleName);
    while (!e.Handle.empty() && e.Handle.back() == ' ') e.Handle.pop_back();
    e.Id = Converted(f.SenderId);
    e.Subject = Converted(f.Subject);
    e.Date =
        ShownDate(f.MessageDate, f.MessageTime, Converted(f.MessageDate.Text),
                  Converted(f.MessageTime.Text));
    e.DateAttribute = DateTimeAttribute(f.MessageDate, f.MessageTime);
    e.Key = {f.MessageDate.IsCalendarDate(),
             f.MessageDate.Year,
             f.MessageDate.Month,
             f.MessageDate.Day,
             f.MessageTime.Hour,
             f.MessageTime.Minute};
    const size_t before = pending_.size();
    replacements_ +=
        text_.Append(f.Body, code_page_, &pending_, &convert_error_);
    spilled_ += pending_.size() - before;
    e.BodyEnd = spilled_;
  } catch (const std::bad_alloc&) {
    Fail(folder_, Reason::kNotEnoughMemory);
    return Taken::kTaken;
  }
  if (pending_.size() >= kChunk) {
    platform::FileError reason;
    if (!spill_.Write(pending_, &reason)) {
      Fail(platform::JoinPath(folder_, kSpill), reason);
      return Taken::kTaken;
    }
    pending_.clear();
  }
  return Taken::kTaken;
}

bool HtmlArchive::Part::ReadBody(platform::InputFile& spill, size_t size,
                                 std::string* body) {
  body->resize(size);
  size_t filled = 0;
  while (filled < size) {
    size_t got = 0;
    platform::FileError reason;
    if (!spill.Read(body->data() + filled, size - filled, &got, &reason))
      return Fail(platform::JoinPath(folder_, kSpill), reason);
    if (got == 0)
      return Fail(platform::JoinPath(folder_, kSpill), Reason::kCutShort);
    filled += got;
  }
  return true;
}

void HtmlArchive::Part::AppendLink(int32_t m, std::string* out) const {
  const Entry& e = entries_[static_cast<size_t>(m)];
  out->append("<a href=\"");
  AppendLinkName(e.Page, out);
  out->append("\">No. ");
  AppendEscaped(e.Number, out);
  out->append(" ");
  AppendEscaped(e.Subject.empty() ? std::string_view("（件名なし）")
                                  : std::string_view(e.Subject),
                out);
  out->append("</a>");
}

// A message in a list: the link, the handle and the date.
void HtmlArchive::Part::AppendListItem(int32_t m, std::string* out) const {
  const Entry& e = entries_[static_cast<size_t>(m)];
  AppendLink(m, out);
  out->append(" <span class=\"who\">");
  AppendEscaped(e.Handle, out);
  out->append("</span> ");
  AppendTime(e.Date, e.DateAttribute, out);
}

void HtmlArchive::Part::AppendMessagePage(int32_t m, std::string_view body,
                                          std::string* out) {
  const Entry& e = entries_[static_cast<size_t>(m)];
  const std::string_view subject =
      e.Subject.empty() ? std::string_view("（件名なし）") : e.Subject;
  out->clear();
  AppendPageStart(std::string(subject) + " — " + name_ + " No. " + e.Number,
                  "../", "message", out);
  out->append(
      "<header class=\"site\">\n<nav class=\"crumbs\" aria-label=\"現在地\">"
      "<a href=\"../index.html\">ログ一覧</a> › <a href=\"index.html\">");
  AppendEscaped(name_, out);
  out->append("</a> › No. ");
  AppendEscaped(e.Number, out);
  out->append(
      "</nav>\n<nav class=\"views\" aria-label=\"一覧\"><a "
      "href=\"index.html\">スレッド</a> <a href=\"dates.html\">日付順</a> <a "
      "href=\"authors.html\">投稿者</a></nav>\n</header>\n<main>\n"
      "<article>\n<h1>");
  AppendEscaped(subject, out);
  out->append(
      "</h1>\n<dl class=\"fields\">\n<dt>投稿者</dt><dd><span class=\"who\">");
  AppendEscaped(e.Handle, out);
  out->append("</span> <span class=\"id\">");
  AppendEscaped(e.Id, out);
  out->append("</span></dd>\n<dt>日時</dt><dd>");
  AppendTime(e.Date, e.DateAttribute, out);
  out->append("</dd>\n<dt>ログ</dt><dd>");
  AppendEscaped(name_, out);
  out->append(" の No. ");
  AppendEscaped(e.Number, out);
  out->append("</dd>\n");
  const int32_t parent = threads_.Parent[static_cast<size_t>(m)];
  if (parent != kNoMessage) {
    out->append("<dt>返信先</dt><dd>");
    AppendListItem(parent, out);
    out->append("</dd>\n");
  } else if (!e.RawReply.empty()) {
    out->append("<dt>返信先</dt><dd>No. ");
    AppendEscaped(e.Reply, out);
    out->append(threads_.ParentMissing[static_cast<size_t>(m)]
                    ? "（このログにはありません）"
                    : "（この投稿自身、または返信の輪）");
    out->append("</dd>\n");
  }
  out->append("</dl>\n<pre class=\"body\">");
  AppendEscaped(body, out);
  out->append("</pre>\n");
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
      const Entry& p =
          entries_[static_cast<size_t>(order[static_cast<size_t>(at) - 1])];
      out->append("<a href=\"");
      AppendLinkName(p.Page, out);
      out->append(rel ? "\" rel=\"prev\">← 前" : "\">← 前").append("</a>");
    } else {
      out->append("<span class=\"none\">← 前</span>");
    }
    out->append(" ");
    if (static_cast<size_t>(at) + 1 < order.size()) {
      const Entry& n =
          entries_[static_cast<size_t>(order[static_cast<size_t>(at) + 1])];
      out->append("<a href=\"");
      AppendLinkName(n.Page, out);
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
    const Entry& first = entries_[static_cast<size_t>(by_date_.front())];
    const Entry& last = entries_[static_cast<size_t>(by_date_.back())];
    out->append("、");
    AppendEscaped(first.Date, out);
    out->append(" 〜 ");
    AppendEscaped(last.Date, out);
  }
  out->append("</p>\n");
  AppendSearchBox("", "件名・投稿者・本文の語", out);
}

void HtmlArchive::Part::AppendThreadIndex(std::string* out) const {
  out->clear();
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
      AppendEscaped(entries_[static_cast<size_t>(m)].Reply, out);
      out->append(" への返信（このログにはありません）</span>");
    }
    out->append("</li>\n");
  }
  out->append("</ul>\n</main>\n");
  AppendPageEnd("../", true, out);
}

void HtmlArchive::Part::AppendDateIndex(std::string* out) const {
  out->clear();
  AppendIndexStart("日付順", kDatePage, out);
  out->append(
      "<p class=\"order\" hidden>並び順: <button type=\"button\" "
      "data-order=\"oldest\" aria-pressed=\"true\">古い順</button> <button "
      "type=\"button\" data-order=\"newest\" "
      "aria-pressed=\"false\">新しい順</button></p>\n<div class=\"months\">\n");
  size_t i = 0;
  while (i < by_date_.size()) {
    const Entry& first = entries_[static_cast<size_t>(by_date_[i])];
    size_t end = i;
    auto same_month = [&](const Entry& e) {
      return e.Key.Dated == first.Key.Dated &&
             (!e.Key.Dated ||
              (e.Key.Year == first.Key.Year && e.Key.Month == first.Key.Month));
    };
    while (end < by_date_.size() &&
           same_month(entries_[static_cast<size_t>(by_date_[end])]))
      ++end;
    out->append("<section class=\"month\">\n<h2>");
    if (first.Key.Dated) {
      out->append(std::to_string(first.Key.Year)).append("年");
      out->append(std::to_string(first.Key.Month)).append("月");
    } else {
      out->append("日付のない投稿");
    }
    out->append(" <span class=\"count\">").append(std::to_string(end - i));
    out->append(" 件</span></h2>\n<ol>\n");
    for (; i < end; ++i) {
      out->append("<li>");
      AppendListItem(by_date_[i], out);
      out->append("</li>\n");
    }
    out->append("</ol>\n</section>\n");
  }
  out->append("</div>\n</main>\n");
  AppendPageEnd("../", true, out);
}

void HtmlArchive::Part::AppendAuthorIndex(std::string* out) const {
  out->clear();
  AppendIndexStart("投稿者", kAuthorPage, out);
  // Members by ID, each with the handles it wrote under.
  struct Author {
    std::vector<std::string_view> Handles;
    std::vector<int32_t> Messages;
  };
  std::map<std::string_view, Author> authors;
  for (size_t m = 0; m < entries_.size(); ++m) {
    const Entry& e = entries_[m];
    Author& a = authors[e.Id];
    if (std::find(a.Handles.begin(), a.Handles.end(), e.Handle) ==
        a.Handles.end())
      a.Handles.push_back(e.Handle);
    a.Messages.push_back(static_cast<int32_t>(m));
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
      const Entry& e = entries_[static_cast<size_t>(m)];
      AppendTime(e.Date, e.DateAttribute, out);
      out->append("</li>\n");
    }
    out->append("</ul></details></td></tr>\n");
  }
  out->append("</tbody>\n</table>\n</main>\n");
  AppendPageEnd("../", true, out);
}

void HtmlArchive::Part::AppendSearchEntry(const Entry& e, std::string_view body,
                                          std::string* out) const {
  out->append("[\"");
  AppendJsString(e.Number, out);
  out->append("\",\"");
  AppendJsString(e.Page, out);
  out->append("\",\"");
  AppendJsString(e.Subject, out);
  out->append("\",\"");
  AppendJsString(e.Handle, out);
  out->append("\",\"");
  AppendJsString(e.Id, out);
  out->append("\",\"");
  AppendJsString(e.Date, out);
  out->append("\",\"");
  AppendJsString(body, out);
  out->append("\"],\n");
}

void HtmlArchive::Part::Finish(LogReport& report) {
  report.ArchiveReplacements = replacements_;
  if (Stopped()) return;
  platform::FileError reason;
  const std::string spill_path = platform::JoinPath(folder_, kSpill);
  if (!spill_.Write(pending_, &reason) || !spill_.Commit(&reason)) {
    Fail(spill_path, reason);
    return;
  }
  std::string().swap(pending_);
  try {
    std::vector<std::string_view> numbers, replies;
    std::vector<DateKey> keys;
    numbers.reserve(entries_.size());
    replies.reserve(entries_.size());
    keys.reserve(entries_.size());
    for (const Entry& e : entries_) {
      numbers.push_back(e.RawNumber);
      replies.push_back(e.RawReply);
      keys.push_back(e.Key);
    }
    threads_ = BuildThreads(numbers, replies);
    by_date_ = DateOrder(keys);
    thread_place_.assign(entries_.size(), 0);
    date_place_.assign(entries_.size(), 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
      thread_place_[static_cast<size_t>(threads_.Order[i])] =
          static_cast<int32_t>(i);
      date_place_[static_cast<size_t>(by_date_[i])] = static_cast<int32_t>(i);
    }

    // The message pages and the search data, message by message in log
    // order, reading the bodies back from the spill.
    platform::InputFile spill;
    if (!spill.Open(spill_path, &reason)) {
      Fail(spill_path, reason);
      return;
    }
    platform::OutputFile search;
    const std::string search_path = platform::JoinPath(folder_, kSearchData);
    if (!search.Open(search_path, &reason)) {
      Fail(search_path, reason);
      return;
    }
    std::string data = "plimberSearch.take(\"";
    AppendJsString(name_, &data);
    data.append("\",[\n");
    std::string page;
    uint64_t begin = 0;
    for (size_t m = 0; m < entries_.size(); ++m) {
      if (archive_.Failed()) return;
      const Entry& e = entries_[m];
      if (!ReadBody(spill, static_cast<size_t>(e.BodyEnd - begin), &body_))
        return;
      begin = e.BodyEnd;
      AppendMessagePage(static_cast<int32_t>(m), body_, &page);
      if (!WriteFile(e.Page, page)) return;
      AppendSearchEntry(e, body_, &data);
      if (data.size() >= kChunk) {
        if (!search.Write(data, &reason)) {
          Fail(search_path, reason);
          return;
        }
        data.clear();
      }
    }
    spill.Close();
    data.append("]);\n");
    if (!search.Write(data, &reason) || !search.Commit(&reason)) {
      Fail(search_path, reason);
      return;
    }
    if (!platform::RemoveFolderTree(spill_path, &reason)) {
      Fail(spill_path, reason);
      return;
    }
    std::string().swap(body_);
    AppendThreadIndex(&page);
    if (!WriteFile(kThreadPage, page)) return;
    AppendDateIndex(&page);
    if (!WriteFile(kDatePage, page)) return;
    AppendAuthorIndex(&page);
    if (!WriteFile(kAuthorPage, page)) return;
  } catch (const std::bad_alloc&) {
    Fail(folder_, Reason::kNotEnoughMemory);
    return;
  }
  if (!convert_error_.empty()) {
    Failure failure;
    failure.What = Step::kConvertingLog;
    failure.Path = report.LogPath;
    failure.Why = Reason::kNoUtf8Converter;
    failure.SystemText = convert_error_;
    failures_->push_back(std::move(failure));
  }
  LogSummary summary;
  summary.Name = name_;
  summary.Messages = entries_.size();
  summary.Replacements = replacements_;
  if (!entries_.empty()) {
    summary.FirstDate = entries_[static_cast<size_t>(by_date_.front())].Date;
    summary.LastDate = entries_[static_cast<size_t>(by_date_.back())].Date;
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
