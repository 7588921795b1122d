/*
 * Makes one request and its reply a single hex comparison, and adds CPU seconds and nanoseconds up
 * as milliseconds.
 */
#include "sim_client.hpp"

#include <ctime>

namespace sim_test {

QByteArray replyTo(SimClient &client, const char *packet, qsizetype length)
{
    client.send(hex(packet));
    return client.read(length).toHex(' ');
}

double cpu_milliseconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace sim_test
