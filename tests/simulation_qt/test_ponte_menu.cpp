// The main window's "&Simulações" menu starts the simulator programs from the start-up directory.

#include "ide/shell/partida.h"
#include "tests/support/dialogos_roteiro.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using korvel::shell::Partida;
using korvel::teste::DialogosRoteiro;

class TestePonteMenu : public QObject {
    Q_OBJECT
private slots:
    // Partida runs on a temporary root, with its dialogs recorded by DialogosRoteiro.
    void opensTheFolderProgramWithoutArguments() {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        const QString raiz = pasta.path();
        DialogosRoteiro dialogos;
        Partida partida(dialogos, raiz.toStdString());
        partida.inicia();
        QAction* tank = partida.form1().acao(QStringLiteral("abre_tank_level"));
        QVERIFY(tank);

        // No folder yet, then the folder without the program: nothing starts, nothing is shown.
        tank->trigger();
        QVERIFY(QDir(raiz).mkpath("simuladores_processo"));
        for (const char* acao : {"abre_tank_level", "abre_crate_filler", "Action5"})
            partida.form1().acao(QString::fromLatin1(acao))->trigger();

        const QString marca = raiz + "/iniciado";
        const QString programa = raiz + "/simuladores_processo/tank_level";
        {
            QFile f(programa);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only the first line, $#, is checked. pwd is written on the second line.
            f.write(("#!/bin/sh\n{ echo \"$#\"; pwd; } > '" + marca + ".tmp' && mv '" + marca + ".tmp' '" +
                     marca + "'\n")
                        .toUtf8());
        }
        QVERIFY(QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        tank->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marca), 10000);
        QFile f(marca);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> linhas = f.readAll().split('\n');
        QCOMPARE(linhas.value(0), QByteArray("0")); // no arguments
        // None of the triggers, including those for absent programs, showed a dialog.
        QVERIFY(dialogos.registros.empty());
    }
};

QTEST_MAIN(TestePonteMenu)
#include "test_ponte_menu.moc"
