#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace shell {
class ModuleBrowser;
struct IniSettings;
}

namespace alarms {

// The tab "General": the configuration, trace and alarm folders and the style of recording file
// names. Folders chosen here are only shown until Apply; "Same as trace folder" stores at once.
class GeneralTab final : public QWidget {
    Q_OBJECT

public:
    struct Parts {
        shell::IniSettings& settings;
        shell::ModuleBrowser& browser;
        // Moves the focus to "Apply" when it is enabled, before a folder browser opens.
        std::function<void()> focusApply;
    };

    static inline const QString kDefaultPatternSerial = QStringLiteral("\\Site\\Serial number+date+time\\Traces+date+time.trc");
    static inline const QString kShortPatternSerial = QStringLiteral("\\Site\\Serial number+date+time.trc");
    static inline const QString kDefaultPatternAlias =
        QStringLiteral("\\Site\\Alias+(Serial number)+date+time\\Traces+date+time.trc");
    static inline const QString kShortPatternAlias = QStringLiteral("\\Site\\Alias+date+time.trc");

    explicit GeneralTab(Parts parts, QWidget* parent = nullptr);

    void restore();
    // The file-name bits of fileNameFlags; the other bits stay.
    void applyFileNameFlags();
    // The alarm folder's label and button are enabled exactly when check is not 1.
    void updateCheckSameFolder(int check);
    static void showFolder(QLabel& label, const QString& folder);

    QLabel& LabelConfigFolder;
    QPushButton& CommandChangeConfigFolder;
    QLabel& LabelTraceFolder;
    QPushButton& CommandChangeFolderTRC;
    QLabel& LabelAlarmFolder;
    QPushButton& CommandChangeFolderZVK;
    QCheckBox& CheckSameFolder;
    QRadioButton& OptionFileNameDefault;
    QRadioButton& OptionFileNameShort;
    QLabel& LabelDefaultName;
    QLabel& LabelShortName;
    QCheckBox& CheckAliasAsSerialNumber;

private:
    void buildLayout();
    void connectHandlers();
    void changeFolder(QLabel& label);
    void CommandChangeFolderTRC_Click();
    void CheckSameFolder_Click(bool checked);
    void CheckAliasAsSerialNumber_Click(bool checked);

    Parts parts_;
};

}  // namespace alarms
