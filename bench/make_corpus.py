#!/usr/bin/env python3
"""Writes a seeded corpus of made-up forum logs in Shift_JIS (CP932), and the
same messages as mbox files for the mbox splitter.

    make_corpus.py --logs 20 --lines 5000 --seed 1 OUT

makes OUT/logs/f0001.log ... and OUT/mbox/f0001.mbox ...: each log exactly
--lines lines with CR LF line ends. A log opens with the forum's banner and
menu, then holds messages (a header line, a date line, 5 to 60 body lines of
Japanese and ASCII text, an empty line), with menu prompts now and then, a
few lines that look like headers but are not, and replies to earlier
messages. The same seed always gives the same bytes.
"""

import argparse
import os
import random
import sys

FORUMS = ["園芸", "旅行", "鉄道", "料理", "写真", "音楽", "読書", "将棋"]
ROOMS = ["家庭菜園", "国内旅行", "時刻表", "お菓子作り", "機材談義",
         "クラシック", "推理小説", "初心者の部屋", "雑談", "質問箱"]
HANDLES = ["みどり", "トマト 好き", "Leaf", "やまびこ", "旅人", "Zelk",
           "波野 凪", "ねこまる", "SKY", "はるか", "Tetsu", "北の 空",
           "ぽんた", "あおい", "Mori Q", "こばやし", "kaze", "ゆきんこ",
           "たぬき", "Hiro", "ひまわり", "青 い鳥", "mikan", "しずく"]
SUBJECTS = ["春の種まきについて", "週末の集まり", "Seed catalogue",
            "はじめまして", "質問です", "おすすめの本", "Meeting notes",
            "新しいカメラ", "夏の旅行計画", "オフ会のお知らせ", "教えてください",
            "今日の一枚", "駅弁の話", "Help with settings", "近況報告",
            "ケーキの焼き方", "演奏会の感想", "詰将棋", "雨の日の過ごし方",
            "月例会 議事録", "Weekend trip", "ご挨拶", "肥料の選び方"]
PHRASES = ["こんばんは、", "皆さんお元気ですか。", "そろそろ種まきの季節ですね。",
           "私は毎年ミニトマトからです。", "先日の集まりはありがとうございました。",
           "写真を何枚か撮りました。", "また来週お会いしましょう。",
           "詳しくは会議室の資料をご覧ください。", "天気が良ければ出かけます。",
           "駅前の本屋で見つけました。", "値段は少し高めでした。",
           "とても楽しかったです。", "次回もよろしくお願いします。",
           "ちょっと気になったのですが、", "時間があれば試してみてください。",
           "初めて書き込みます。", "電車で二時間くらいです。",
           "ご意見をお聞かせください。", "以上、報告でした。",
           "なるほど、そういうことでしたか。", "私も同じ意見です。",
           "ところで、", "では、また。", "雨が続いていますね。"]
ASCII = ["The spring catalogue arrived today.", "See you all next week.",
         "Page 12 has the beans: 40 yen/pack.", "Thanks for the notes.",
         "I will bring the map and the timetable.", "Meeting at 10:30 sharp.",
         "Version 2.1 fixed the problem for me.", "Call me at 03-1234-5678.",
         "Price: 1,980 yen (tax included).", "Anyone going on Saturday?"]
MENU = ">> 次の操作を選んでください (1:次  2:前  E:終了) 1"
WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep",
          "Oct", "Nov", "Dec"]


def enc(texts):
    return [t.encode("cp932") for t in texts]


class Corpus:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.handles = enc(HANDLES)
        self.subjects = enc(SUBJECTS)
        self.phrases = enc(PHRASES)
        self.ascii = enc(ASCII)
        self.wide_space = "　".encode("cp932")

    def body_line(self):
        r = self.rng.random()
        pick = self.rng.choice
        if r < 0.08:
            return b""
        if r < 0.45:
            return b"".join(pick(self.phrases)
                            for _ in range(self.rng.randint(1, 3)))
        if r < 0.65:
            return b" ".join(pick(self.ascii)
                             for _ in range(self.rng.randint(1, 2)))
        if r < 0.80:
            return (pick(self.phrases) * self.rng.randint(1, 2) + b" " +
                    pick(self.ascii))
        if r < 0.92:
            return b"> " + pick(self.phrases) + pick(self.phrases)
        return self.wide_space + "（".encode("cp932") + pick(self.phrases) + \
            "）".encode("cp932")

    def header(self, number, sender, handle, subject):
        gap = self.wide_space if self.rng.random() < 0.1 else b" "
        return (b"No. %03d %s  %s" % (number, sender, handle) + gap + b" " +
                subject)

    def log(self, index, lines):
        """Returns (log bytes, mbox bytes) for a log of exactly `lines`
        lines."""
        rng = self.rng
        out = []
        forum = FORUMS[index % len(FORUMS)]
        room = ROOMS[index % len(ROOMS)]
        out += enc([f"＊＊＊　{forum}フォーラム　（会議室{index % 9 + 1}：{room}）　＊＊＊",
                    "", f"会議室番号を選んでください　>{index % 9 + 1}", ""])
        mbox = []
        subjects = {}
        number = 0
        year, month, day = 90 + index % 10, 1 + index % 12, 1
        while len(out) < lines - 2:
            number = number % 99999 + 1
            sender = b"%s%05d" % (rng.choice([b"GRN", b"TRV", b"ABC", b"XYZ"]),
                                  rng.randrange(100000))
            handle = rng.choice(self.handles)
            reply = None
            if number > 1 and rng.random() < 0.4:
                reply = rng.randint(max(1, number - 20), number - 1)
            if reply is not None and reply in subjects:
                subject = b"Re: " + subjects[reply]
            else:
                subject = rng.choice(self.subjects)
            subjects[number] = subject[4:] if subject.startswith(b"Re: ") \
                else subject
            subjects.pop(number - 30, None)
            day += rng.random() < 0.2
            if day > 28:
                day, month = 1, month + 1
            if month > 12:
                month, year = 1, (year + 1) % 100
            hour, minute = rng.randrange(24), rng.randrange(60)
            date = b"%02d/%02d/%02d %02d:%02d" % (year, month, day, hour, minute)
            if reply is not None:
                date += b" %03d" % (reply % 1000) + "へ".encode("cp932")
            message = [self.header(number, sender, handle, subject), date]
            for _ in range(rng.randint(5, 60)):
                message.append(self.body_line())
            if rng.random() < 0.01:
                message.append(b"No. 1ab " + rng.choice(self.phrases))
            message.append(b"")
            if rng.random() < 0.02:
                message += [MENU.encode("cp932"), b""]
            message = message[:max(0, lines - 2 - len(out))]
            out += message
            stamp = b"From %s@forum.example %s %s %2d %02d:%02d:00 %d" % (
                sender, WEEKDAYS[(day + month) % 7].encode(),
                MONTHS[month - 1].encode(), day, hour, minute,
                (1900 if year >= 30 else 2000) + year)
            mbox.append(stamp)
            mbox += message
        out += [MENU[:-1].encode("cp932") + b"E", b""]
        out = out[:lines]
        return (b"".join(line + b"\r\n" for line in out),
                b"".join(line + b"\r\n" for line in mbox))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--logs", type=int, required=True)
    parser.add_argument("--lines", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--no-mbox", action="store_true")
    parser.add_argument("out")
    args = parser.parse_args()
    corpus = Corpus(args.seed)
    os.makedirs(os.path.join(args.out, "logs"), exist_ok=True)
    if not args.no_mbox:
        os.makedirs(os.path.join(args.out, "mbox"), exist_ok=True)
    for i in range(1, args.logs + 1):
        log, mbox = corpus.log(i, args.lines)
        with open(os.path.join(args.out, "logs", "f%04d.log" % i), "wb") as f:
            f.write(log)
        if not args.no_mbox:
            with open(os.path.join(args.out, "mbox", "f%04d.mbox" % i),
                      "wb") as f:
                f.write(mbox)
    return 0


if __name__ == "__main__":
    sys.exit(main())
