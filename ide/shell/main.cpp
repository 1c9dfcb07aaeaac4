#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel janela(QStringLiteral("Editor LADDER >>> KORVEL1"));
    janela.show();
    return app.exec();
}
