#pragma once
// The lines the code under test prints on the test process's own stderr.

#include <QString>
#include <QStringList>

namespace test_support {

// Everything written to stderr (file descriptor 2) while it lives; passed on
// to the real stderr at the end so that nothing is lost. Sanitizer reports
// go straight to the real stderr meanwhile.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QString text() const;
    // The lines that contain `needle`.
    QStringList lines(const QString &needle) const;

private:
    int m_saved = -1;
    int m_file = -1;
};

} // namespace test_support
