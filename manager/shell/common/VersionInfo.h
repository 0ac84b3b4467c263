#pragma once

#include <QString>

namespace shell {

// The program's version block: the source of message table entries 3 to 6.
struct VersionInfo {
    QString company;
    QString product;
    int major = 0;
    int minor = 0;
    int revision = 0;
    QString legalNotice;
};

}  // namespace shell
