/*
 * Checks the quoted-printable code from two sides: which bodies need the encoding, and what the
 * encoder writes. Encoded text is turned back by a small independent decoder and compared with the
 * body, while exact strings pin the usual forms. The piecewise classes are held to the results for
 * a whole body by cutting each sample at every position, which covers cuts inside a CR LF and
 * inside "From ".
 */
#include "convert/quoted_printable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace plimber {
namespace {

// Decodes quoted-printable as RFC 2045 reads it.
std::string Decode(const std::string& qp) {
  std::string out;
  for (size_t i = 0; i < qp.size(); ++i) {
    if (qp[i] != '=') {
      out.push_back(qp[i]);
    } else if (qp.compare(i + 1, 2, "\r\n") == 0) {
      // Together with the loop's own step this passes the three characters of a soft break, which
      // stand for no byte of the body.
      i += 2;
    } else {
      // "=3D" gives 61, the "=" itself. An escape cut short or without hex digits makes stoi
      // throw, so broken output does not pass unnoticed.
      out.push_back(
          static_cast<char>(std::stoi(qp.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

TEST(QuotedPrintableTest, WhichBodiesNeedIt) {
  // The NUL case gives its length, 5, because a plain literal would end at the NUL and lose the
  // bytes that matter.
  const struct {
    const char* what;
    std::string body;
    bool needed;
  } cases[] = {
      {"empty", "", false},
      {"text, tabs and 8-bit bytes", "a\tb\x82\xA0\r\n\r\n", false},
      {"a line of 998 bytes", std::string(998, 'x') + "\r\n", false},
      {"a line of 999 bytes", std::string(999, 'x') + "\r\n", true},
      {"a long last line without its end", std::string(999, 'x'), true},
      {"a long line between short ones",
       "a\r\n" + std::string(1200, '\x82') + "\r\nb\r\n", true},
      {"a NUL", std::string("a\0b\r\n", 5), true},
      {"an ESC", "a\x1b$B\r\n", true},
      {"a DEL", "a\x7f\r\n", true},
      {"a lone CR", "a\rb\r\n", true},
      {"a lone LF", "a\nb\r\n", true},
      {"a CR at the very end", "a\r", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NeedsQuotedPrintable(c.body), c.needed) << c.what;
    // The same answer for the body in two pieces, cut anywhere.
    for (size_t cut = 0; cut <= c.body.size(); ++cut) {
      // A fresh object for each cut, since its state has no reset. A cut between CR and LF leaves
      // the CR pending until the second piece settles it.
      QuotedPrintableNeed need;
      need.Add(std::string_view(c.body).substr(0, cut));
      need.Add(std::string_view(c.body).substr(cut));
      EXPECT_EQ(need.Needed(), c.needed) << c.what << " cut at " << cut;
    }
  }
}

TEST(QuotedPrintableTest, EncodesEveryByteBackInShortAsciiLines) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte.push_back(static_cast<char>(c));
  // The 75 x's fill a line up to its soft break, so "From " lands at the start of an encoded line
  // though it is inside a body line. Its "F" must be escaped there too.
  const std::string bodies[] = {
      "plain text\r\n\r\n",
      std::string(1800, '\x82') + "\r\n",
      every_byte + "\r\n" + every_byte,
      "blank at the end \r\ntab at the end\t\r\n \r\n",
      "From the start\r\nFrom here\r\n>From quoted\r\n",
      std::string(75, 'x') + "From the soft break\r\n",
      std::string("a=b\0c\rd\ne\r\n", 11),
  };
  for (const std::string& body : bodies) {
    std::string qp;
    AppendQuotedPrintable(body, &qp);
    EXPECT_EQ(Decode(qp), body);
    size_t line = 0;
    for (size_t i = 0; i < qp.size(); ++i) {
      const auto c = static_cast<unsigned char>(qp[i]);
      if (qp.compare(i, 2, "\r\n") == 0) {
        // No blank ends a line: transports may take it away.
        EXPECT_TRUE(i == line || (qp[i - 1] != ' ' && qp[i - 1] != '\t'))
            << qp.substr(line, i - line);
        EXPECT_LE(i - line, 76u) << qp.substr(line, i - line);
        EXPECT_NE(qp.compare(line, 5, "From "), 0) << qp.substr(line, i - line);
        line = i + 2;
        ++i;
        continue;
      }
      EXPECT_TRUE(c == '\t' || (c >= 0x20 && c < 0x7F)) << int{c};
    }
    // The loop checks a line only at its CR LF, so a last line without one is measured here.
    EXPECT_LE(qp.size() - line, 76u);
  }
}

TEST(QuotedPrintableTest, ABodyEncodedInPartsIsTheBodyEncodedWhole) {
  // With 74 x's the "F" still fits as the 75th character and the break falls after it, so it stays
  // literal. A part that lost the column would break elsewhere.
  const std::string bodies[] = {
      "blank at the end \r\ntab at the end\t\r\n \r\n",
      "From the start\r\nFrom here\r\n>From quoted\r\nFro",
      std::string(74, 'x') + "From the soft break\r\n" +
          std::string(73, '\x82') + "=\r\n",
      std::string("a=b\0c\rd\ne\r\n\r", 12),
  };
  for (const std::string& body : bodies) {
    std::string whole;
    AppendQuotedPrintable(body, &whole);
    // Cut at each place: the first part encoded, then the rest.
    for (size_t cut = 0; cut <= body.size(); ++cut) {
      QuotedPrintableEncoder encoder, counter;
      std::string parts;
      uint64_t counted = 0;
      // When the cut falls between CR and LF, the call takes both and returns cut + 1. The next
      // part must begin at that value, or the LF would be encoded again as a lone byte.
      size_t at = encoder.Encode(body, 0, cut, true, &parts, nullptr);
      ASSERT_GE(at, cut);
      at = encoder.Encode(body, at, body.size(), true, &parts, nullptr);
      EXPECT_EQ(at, body.size());
      EXPECT_EQ(parts, whole) << "cut at " << cut;
      // Only counted, the same number of bytes.
      at = counter.Encode(body, 0, cut, true, nullptr, &counted);
      counter.Encode(body, at, body.size(), true, nullptr, &counted);
      EXPECT_EQ(counted, whole.size()) << "cut at " << cut;
    }
  }
}

TEST(QuotedPrintableTest, WritesTheUsualForms) {
  std::string qp;
  AppendQuotedPrintable("a=b \r\nFrom x\r\n\x82\xA0\r\n", &qp);
  EXPECT_EQ(qp, "a=3Db=20\r\n=46rom x\r\n=82=A0\r\n");
  // The encoder appends, so the first result has to go before the next check.
  qp.clear();
  AppendQuotedPrintable(std::string(80, 'x') + "\r\n", &qp);
  // The 76th place is kept for the "=", so 75 of the 80 x's go on the first line and 5 on the
  // second.
  EXPECT_EQ(qp, std::string(75, 'x') + "=\r\n" + std::string(5, 'x') + "\r\n");
}

}  // namespace
}  // namespace plimber
