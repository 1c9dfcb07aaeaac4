#pragma once
// The HMI menu designer window: 15 menu rows of ten controls each, built on the first showing. The
// rows' texts live in a Menu (ide/hmi); the window shows it and hands every edit to the core's rules.

#include "ide/common/dialogos.h"
#include "ide/hmi/linha_menu.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

namespace korvel::hmi::qt {

class Tform7 : public QWidget {
    Q_OBJECT
public:
    // `dir_ihm` is the base of the model folders "ihm.c" goes into and where the file dialogs start;
    // `tipo_controlador` is read when "Montar Código" runs.
    Tform7(Dialogs& dialogos, std::filesystem::path dir_ihm, std::function<int()> tipo_controlador);

    // Shows it, or only brings it to the front; never waits for it.
    void mostra_na_frente();

    const Menu& menu() const { return menu_; }
    bool menus_criados() const { return menus_criados_; }

    void SpeedButton1Click(); // "Montar Código"
    void FileOpen1Accept();   // "&Abrir..."
    void FileSaveAs1Accept(); // "Salvar Como..."

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct ControlesLinha {
        QLineEdit* texto_l1;
        QComboBox* tipo_l1;
        QComboBox* operando_l1;
        QComboBox* mult_l1;
        QLineEdit* texto_l2;
        QComboBox* tipo_l2;
        QComboBox* operando_l2;
        QComboBox* mult_l2;
    };

    void FormActivate();
    void mostra_linha(int r);

    Dialogs& dialogos_;
    std::filesystem::path dir_ihm_;
    std::function<int()> tipo_controlador_;
    Menu menu_;
    bool menus_criados_ = false;
    QGroupBox* grupo_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    std::array<ControlesLinha, num_linhas_menu> linhas_{};
};

} // namespace korvel::hmi::qt
