#pragma once
// The port dialog `TForm9` ("Ajuste Porta de Comunicação"): the ports present, read afresh at every
// opening, and a pick that takes effect and is saved at once.

#include "ide/common/dialogos.h"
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

    // "Ajuste Porta Serial": the port search, then the dialog (modal, without a nested loop).
    void Com_ajusteExecute();
    // The port search: fills the list.
    void Button3Click();
    void ComboBox1Change(int indice);

private:
    SerialTransport& porta_;
    Dialogs& dialogos_;
    std::function<std::filesystem::path()> dir_inicial_;
    QComboBox* lista_;
    ListaPortas portas_;
};

} // namespace korvel::link::qt
