// The baseline of window-start-bench: a plain Qt Widgets dialog with no Korimba code, of 94
// widgets of the kinds and numbers of Korimba's main window (3 group boxes, 27 labels, 36 line
// edits of which 18 read-only, 7 drop-down lists, 20 push buttons, a check box), placed by hand
// as Korimba's templates place theirs, and shown until it is closed.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Baseline");
    dialog.setFixedSize(680, 450);
    const char* groups[] = {"Input", "Output", "Polyline"};
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(groups[g], &dialog);
        box->setGeometry(8 + g * 224, 4, 216, 344);
    }
    for (int i = 0; i < 27; ++i) {
        auto* label = new QLabel(QString("Label %1").arg(i), &dialog);
        label->setGeometry(16 + (i % 3) * 224, 24 + (i / 3) * 34, 60, 16);
    }
    for (int i = 0; i < 36; ++i) {
        auto* edit = new QLineEdit(QString::number(300000 + i * 1234.5, 'f', 3), &dialog);
        edit->setReadOnly(i >= 18);
        edit->setGeometry(80 + (i % 3) * 224, 24 + (i / 3) * 26, 130, 22);
    }
    for (int i = 0; i < 7; ++i) {
        auto* list = new QComboBox(&dialog);
        for (const char* item :
             {"AGD66", "AGD84", "GDA94", "GDA2020", "WGS84", "NZGD49", "NZGD2000", "ISG", "ANG"}) {
            list->addItem(item);
        }
        list->setGeometry(16 + i * 94, 356, 88, 22);
    }
    for (int i = 0; i < 20; ++i) {
        auto* button = new QPushButton(QString("Button %1").arg(i), &dialog);
        button->setGeometry(16 + (i % 10) * 66, i < 10 ? 388 : 418, 60, 24);
    }
    auto* check = new QCheckBox("Grid shift", &dialog);
    check->setGeometry(560, 4, 100, 18);
    dialog.exec();
    return 0;
}
