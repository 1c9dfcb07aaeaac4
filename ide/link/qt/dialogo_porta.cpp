/*
 * Builds the port dialog, whose list Button3Click fills from enumera_portas through busca_portas,
 * with each non-empty description as a tooltip; a pick goes through escolhe_porta. A refused pick
 * restores the previous selection and shows the message, and an accepted one sets the transport's
 * port name, records the index and saves the name under dir_inicial_(), showing any save error.
 */
#include "ide/link/qt/dialogo_porta.h"

#include "ide/editor/qt/fontes.h"
#include "ide/link/arquivo_porta.h"
#include "ide/link/qt/nomes_form9.h"

namespace korvel::link::qt {

TForm9::TForm9(SerialTransport& porta, Dialogs& dialogos, std::function<std::filesystem::path()> dir_inicial,
               QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), porta_(porta),
      dialogos_(dialogos), dir_inicial_(std::move(dir_inicial)) {
    setObjectName(nomes_form9::janela);
    setWindowTitle(QStringLiteral("Ajuste Porta de Comunicação"));
    setFixedSize(312, 281);
    setFont(editor::qt::fonte_janela());
    lista_ = new QComboBox(this);
    lista_->setObjectName(nomes_form9::lista_portas);
    lista_->setGeometry(24, 32, 241, 24);
    lista_->setEditable(false);
    connect(lista_, &QComboBox::activated, this, &TForm9::ComboBox1Change);
}

void TForm9::mostra_modal() {
    setModal(true);
    show();
    raise();
    activateWindow();
}

void TForm9::Button3Click() {
    // The drivers table comes from enumera_portas' default path.
    portas_ = busca_portas(enumera_portas(raiz_tty, pasta_dispositivos), porta_.nome());
    lista_->clear();
    for (std::size_t k = 0; k < portas_.itens.size(); ++k) {
        lista_->addItem(QString::fromStdString(portas_.itens[k]));
        if (!portas_.descricoes[k].empty())
            lista_->setItemData(static_cast<int>(k), QString::fromStdString(portas_.descricoes[k]),
                                Qt::ToolTipRole);
    }
    lista_->setCurrentIndex(portas_.selecionado);
}

void TForm9::ComboBox1Change(int indice) {
    const EscolhaPorta e = escolhe_porta(portas_, indice);
    if (e.recusa) {
        // The list returns to the last accepted index.
        lista_->setCurrentIndex(portas_.selecionado);
        dialogos_.mostra(*e.recusa);
        return;
    }
    // The placeholder returns no name and changes nothing.
    if (!e.nome) return;
    porta_.define_nome(*e.nome);
    // Recorded so a later refused pick returns to this one.
    portas_.selecionado = indice;
    if (auto erro = salva_ajuste_com(dir_inicial_(), *e.nome)) dialogos_.mostra(*erro);
}

} // namespace korvel::link::qt
