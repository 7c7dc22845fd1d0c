#!/usr/bin/env python3
"""Writes a UTF-8 text of about SIZE bytes: Japanese lines of 80 characters with CR LF
breaks, or with --single-line the same characters with no break at all. With --ascii the
lines are mostly ASCII (one Japanese word in each)."""
import sys

ASCII_POOL = ("The quick brown fox jumps over the lazy dog while the meeting notes grow longer "
              "and longer; 2024-05-01 agenda: budget, schedule, 会議 and what comes next. ")
POOL = ("いろはにほへとちりぬるをわかよたれそつねならむうゐのおくやまけふこえてあさきゆめみしゑひもせす"
        "日本語の文章を長く書き続けると暗号化されたメモ帳の中身が大きくなります今日は晴れ明日は雨でしょう")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    single = "--single-line" in sys.argv
    pool = ASCII_POOL if "--ascii" in sys.argv else POOL
    size, path = int(args[0]), args[1]
    cycle = pool * 2
    with open(path, "wb") as out:
        written, start = 0, 0
        while written < size:
            line = cycle[start:start + 80]
            data = (line if single else line + "\r\n").encode()
            out.write(data)
            written += len(data)
            start = (start + 7) % len(pool)


if __name__ == "__main__":
    main()
