#pragma once

#include <QDialog>

#include <optional>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class UiSeams;

// "所有者キーの設定": asks for a new owner key twice, with echo off, and shows
// its estimated strength and its fingerprint as it is typed. "キーを作る"
// fills both entries with a random key, shown so that it can be written
// down. OK takes a key only when both entries agree, it is not empty, and,
// below the advised strength, the user confirms it; a made key, once the
// user confirms that it is written down.
class COwnerKeyDlg : public QDialog {
    Q_OBJECT
public:
    // ownerName counts against the key's strength: the title shows it.
    COwnerKeyDlg(UiSeams& seams, QString ownerName, QWidget* parent = nullptr);

    QString ownerKey; // the accepted key
    QLineEdit* keyEdit;
    QLineEdit* repeatEdit;
    QLabel* strengthLabel;
    QLabel* fingerprintLabel;
    QLabel* currentLabel;
    QPushButton* generateButton;
    QLabel* writeDownLabel;

    // Shows the fingerprint of the key in use, to compare with the new one
    // and with other machines; nothing for an empty key.
    void showCurrentKey(std::u16string_view key);

    void accept() override;

private:
    void showStrength();
    void generateKey();
    // Leaves the made key's plain display once the key is edited.
    void followEdit();
    // The estimate in whole bits, or nothing in a build without an estimator.
    std::optional<int> bitsOf(const QString& key) const;
    void refocus(QLineEdit* edit);

    UiSeams& seams_;
    QString ownerName_;
    QString generated_; // the made key while the entry holds it
};
