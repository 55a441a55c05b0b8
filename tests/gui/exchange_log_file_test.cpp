// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange log as a file: the name offered and the lines written as shown, or why not.
#include "gui/exchange_log_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/hex.h"
#include "tests/support/pcapng_blocks.h"

namespace tavik {
namespace {

// Checks how the log becomes a file: the name offered for it, its lines as text, and its frames as
// a capture when the name ends in .pcapng. Both writers return nothing on success and the reason
// as text on failure, so the tests look at the answer and at the bytes left on disk. FileBytes
// reads those bytes back whole, and gives an empty array when the file cannot be opened.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DefaultLogFileName, IsTheLogAndTheTimeToTheSecondWithTheLogSuffix) {
  // Single digits are padded to two, and milliseconds are cut off, not rounded: 23:59:59.999 stays
  // in the old year.
  const struct {
    QDateTime when;
    const char* name;
  } cases[] = {
      {QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), "журнал обмена 2026-01-02 03-04-05.log"},
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)),
       "журнал обмена 2026-12-31 23-59-59.log"},
      {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "журнал обмена 2027-01-01 00-00-00.log"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultLogFileName(c.when), QString::fromUtf8(c.name));
}

TEST(WriteLogFile, WritesEachLineInUtf8WithItsLineEndAndReplacesAnOlderFileWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tavik.log"));
  {
    // The inner block ends before the log is written, so this file is flushed and closed by then.
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // Longer than the new text, so a file merely written over from its start would keep a tail of
    // x.
    older.write(QByteArray(5000, 'x'));
  }
  // The last line is empty and must still leave its line end, hence the two breaks at the end of
  // the bytes expected.
  const QStringList lines = {QStringLiteral("09:30:01.123 > 80 6E 01 00 49 A9  read request"),
                             QStringLiteral("09:30:01.130 - порт закрыт"), QString()};

  EXPECT_EQ(WriteLogFile(path, lines), std::nullopt);
  EXPECT_EQ(FileBytes(path), QByteArray("09:30:01.123 > 80 6E 01 00 49 A9  read request\n"
                                        "09:30:01.130 - \xD0\xBF\xD0\xBE\xD1\x80\xD1\x82 "
                                        "\xD0\xB7\xD0\xB0\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\n"
                                        "\n"));

  // The same path, which now holds three lines: writing none must empty it.
  EXPECT_EQ(WriteLogFile(path, {}), std::nullopt);
  EXPECT_EQ(FileBytes(path), QByteArray()) << "an empty log is an empty file";
}

TEST(WriteLogFile, SaysWhyWhenTheFileCannotBeWrittenAndLeavesNothing) {
  QTemporaryDir dir;
  // The folder "gone" is not created, so the file cannot be opened.
  const QString path = dir.filePath(QStringLiteral("gone/tavik.log"));
  const auto reason = WriteLogFile(path, {QStringLiteral("line")});
  ASSERT_TRUE(reason.has_value());
  EXPECT_EQ(*reason, "Нет такого файла или папки.");
  EXPECT_FALSE(QFile::exists(path));
}

TEST(IsCaptureFileName, IsANameEndingInPcapngInAnyLetters) {
  // The dot belongs to the ending, so a file called just "pcapng" is no capture, and neither is
  // one where another suffix follows.
  const struct {
    const char* path;
    bool capture;
  } cases[] = {
      {"/tmp/read.pcapng", true},      {"/tmp/READ.PcapNG", true}, {"/tmp/read.log", false},
      {"/tmp/read.pcapng.log", false}, {"/tmp/pcapng", false},     {"/tmp/read.pcap", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsCaptureFileName(QString::fromUtf8(c.path)), c.capture) << c.path;
}

TEST(WriteCaptureFile, WritesTheFramesOnTheirPortsAndNothingElseOrSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("read.pcapng"));
  const auto now = std::chrono::system_clock::now();
  const Bytes request = testing::Hex("80 6E 01 00 49 A9");
  // Three entries but one packet: the event has no bytes, and the received byte 15, whose flag is
  // set, must stay out.
  const std::vector<TraceEntry> entries = {
      {now, TraceEntry::Direction::kEvent, {}, {"порт открыт", "port opened"}, false, "/dev/ttyS7"},
      {now, TraceEntry::Direction::kSent, request, {}, false, "/dev/ttyS7"},
      {now, TraceEntry::Direction::kReceived, testing::Hex("15"), {}, true, "/dev/ttyS7"},
  };
  EXPECT_EQ(WriteCaptureFile(path, entries, "tavik 0.1.0"), std::nullopt);
  const QByteArray file = FileBytes(path);
  // A pcapng file starts with a section header block, whose type is these four bytes.
  EXPECT_TRUE(file.startsWith(QByteArray("\x0A\x0D\x0D\x0A", 4))) << "a pcapng section";
  EXPECT_EQ(testing::PcapngPackets(file.toStdString()), 1) << "one packet: the request";
  EXPECT_TRUE(file.contains(QByteArray(reinterpret_cast<const char*>(request.data()), 6)));
  EXPECT_TRUE(file.contains("tavik 0.1.0 on /dev/ttyS7"));

  const QString gone = dir.filePath(QStringLiteral("gone/read.pcapng"));
  EXPECT_EQ(WriteCaptureFile(gone, entries, "tavik"), "Нет такого файла или папки.");
  EXPECT_FALSE(QFile::exists(gone));
}

}  // namespace
}  // namespace tavik
