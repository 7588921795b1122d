#pragma once
// What the unit should receive, written out from the VISCA packet formats for
// the tests' expectations, and a way to cut a received stream into packets.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace test_support {

using Packets = QList<QByteArray>;

// Cuts a byte stream after every 0xFF.
Packets split_packets(const QByteArray &stream);
// "81 01 03 21 02 11 0E 0B 00 00 FF" for failure messages.
QString spaced_hex(const QByteArray &bytes);
// Packets as lines of spaced hex, so that a failed comparison shows them.
QStringList readable(const Packets &packets);

// The 17 packets of the standby sequence with LINE A on source a and LINE B
// on source b.
Packets standby_packets(int a, int b);

namespace packet {
QByteArray pattern(int number);        // 0: the end-of-wipe packet
QByteArray modifier(int flag);
QByteArray level(int level);           // duration 0
QByteArray transition(int duration);   // level 0, reached by the unit itself
QByteArray centre(int x, int y);
QByteArray input(int line, int source); // line 1 = A, 2 = B
QByteArray line_setting(int line, int value);
QByteArray code_40();
QByteArray code_00();
QByteArray code_41(int a, int b, int c);
QByteArray address_set();
QByteArray interface_clear();
} // namespace packet

} // namespace test_support
