#pragma once
// The port dialog `TForm9` ("Ajuste Porta de Comunicação"): the ports present, read afresh at every
// opening, and a pick that takes effect and is saved at once.

#include "ide/common/dialogos.h"
#include "ide/link/arquivo_porta.h"
#include "ide/link/porta_serial.h"
#include "ide/link/portas.h"

#include <QComboBox>
#include <QDialog>

#include <filesystem>
#include <functional>

namespace korvel::link::qt {

class TForm9 : public QDialog {
    Q_OBJECT
public:
    TForm9(SerialTransport& porta, Dialogs& dialogos, std::function<std::filesystem::path()> dir_inicial,
           QWidget* pai = nullptr);

    QComboBox* ComboBox1() const { return lista_; }
    const ListaPortas& lista() const { return portas_; }

    // Where the tty class is read ("/sys/class/tty"); tests give a tree of their own.
    std::filesystem::path raiz_tty = "/sys/class/tty";
    // Where port names resolve: its own terminals are offered too when it is not /dev.
    std::filesystem::path pasta_dispositivos = link::pasta_dispositivos();

    // The port search, carried by the main window's hidden Button3: fills the list.
    void Button3Click();
    // "Ajuste Porta Serial" after the search: the dialog, modal, without a nested loop.
    void mostra_modal();
    void ComboBox1Change(int indice);

private:
    SerialTransport& porta_;
    Dialogs& dialogos_;
    std::function<std::filesystem::path()> dir_inicial_;
    QComboBox* lista_;
    ListaPortas portas_;
};

} // namespace korvel::link::qt
