#pragma once

class QApplication;

namespace zvtest {

// The one QApplication of a test process, on the offscreen platform unless QT_QPA_PLATFORM
// names another. It exists from before the first test until after the last one.
class TestApplication {
public:
    static QApplication& instance();
};

}  // namespace zvtest
