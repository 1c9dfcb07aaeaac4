// The menu file: its exact bytes, what survives a save and a load, and damaged or odd files.

#include <gtest/gtest.h>

#include "ide/hmi/arquivo_mmi.h"
#include "tests/support/gravacao_interrompida.h"
#include "tests/support/pasta_temporaria.h"

#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvel::hmi;
namespace fs = std::filesystem;

namespace {

// One record laid out by hand: five (length, 250 bytes) fields and five zero bytes.
std::string registro(std::initializer_list<std::string> campos) {
    // Each field takes one length byte plus 250 bytes, so five fields and the five trailing zeros
    // make 1260 bytes, the record size the tests below count in; every field passed in must be at
    // most 250 bytes long.
    std::string r;
    for (const std::string& c : campos) {
        r += static_cast<char>(c.size());
        r += c;
        r += std::string(250 - c.size(), '\0');
    }
    r += std::string(5, '\0');
    return r;
}

const std::string registro_vazio =
    registro({"Texto!Texto!Multiplicador", "Texto", "TIPO", "Operador", "Multiplicador"});

// Reads the file as raw bytes, so byte-exact comparisons see every length byte and zero of
// padding.
std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// next line runs.
void grava(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Decodes and applies bytes onto a default Menu without going through a file, as abre_arquivo_mmi
// would after reading.
Menu carrega(const std::string& bytes) {
    Menu m;
    aplica_registros_mmi(
        m, decodifica_registros_mmi({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
    return m;
}

// Save to bytes and load them back, the path every round-trip check below uses.
Menu ida_e_volta(const Menu& m) {
    const auto b = bytes_arquivo_mmi(m);
    return carrega(std::string(b.begin(), b.end()));
}

} // namespace

TEST(ArquivoMmi, FreshMenuSavesByteForByte) {
    korvel::teste::PastaTemporaria tmp;
    std::string esperado;
    for (int k = 0; k < 15; ++k)
        esperado += registro_vazio;
    // 15 records of 1260 bytes each give 18900.
    ASSERT_EQ(esperado.size(), 18900u);

    const fs::path arquivo = tmp / "menu.mmi";
    // The old file is far longer than the new one, so any tail left behind after the save would
    // make the comparison fail.
    grava(arquivo, "an older, longer file that the save replaces" + std::string(30000, 'x'));
    // A falsy result means success; the save returns an error only when it fails.
    ASSERT_FALSE(salva_arquivo_mmi(arquivo, Menu{}));
    EXPECT_EQ(le(arquivo), esperado);
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.caminho()), fs::directory_iterator()), 1);
}

TEST(ArquivoMmi, RowsSurviveASaveAndALoad) {
    struct Caso {
        const char* nome;
        const char* tipo_l1;
        const char* op1;
        const char* tipo_l2;
        const char* op2;
        const char* tipo_l1_lido; // as the reader infers it
        ListaOperandos lista_op1;
    };
    const Caso casos[] = {
        {"Visualizar M3", "Visualizar", "M3", "Visualizar", "M5", "Visualizar",
         ListaOperandos::visualizar_l1_lido},
        {"Visualizar L10", "Visualizar", "L10", "Editar", "M22", "Visualizar",
         ListaOperandos::visualizar_l1_lido},
        {"SubMenu-M", "SubMenu-M", "5", "Editar", "M21", "SubMenu-M", ListaOperandos::contagem_submenu},
        {"SubMenu-R", "SubMenu-R", "7", "Visualizar", "R41", "SubMenu-R", ListaOperandos::contagem_submenu},
        {"Evento hora", "Evento hora", "3", "Evento hora", "Operador", "Evento hora",
         ListaOperandos::contagem_evento},
    };
    // Only row index 4 is filled; every other row stays at its defaults and is checked at the end
    // of the loop.
    for (const Caso& c : casos) {
        Menu m;
        LinhaMenu& l = m[4];
        l.texto_l1 = "Ab";
        l.tipo_l1.texto = c.tipo_l1;
        // The type rule runs before the operand is set, the same order linha in the shared menus
        // header follows.
        Tipol1Change(l);
        l.operando_l1.texto = c.op1;
        l.mult_l1.texto = "x 10";
        l.texto_l2 = "Pressão";
        l.tipo_l2.texto = c.tipo_l2;
        Tipol2Change(l);
        l.operando_l2.texto = c.op2;
        l.mult_l2.texto = "x 0.1";

        const Menu lido = ida_e_volta(m);
        const LinhaMenu& r = lido[4];
        EXPECT_EQ(r.texto_l1, "Ab") << c.nome;
        EXPECT_EQ(r.tipo_l1.texto, c.tipo_l1_lido) << c.nome;
        EXPECT_EQ(r.operando_l1.texto, c.op1) << c.nome;
        EXPECT_TRUE(r.operando_l1.habilitado) << c.nome;
        EXPECT_EQ(r.operando_l1.itens, itens(c.lista_op1)) << c.nome;
        EXPECT_EQ(r.mult_l1.texto, "x 10") << c.nome;
        EXPECT_EQ(r.texto_l2, "Pressão") << c.nome;
        EXPECT_EQ(r.tipo_l2.texto, c.tipo_l2) << c.nome;
        EXPECT_EQ(r.operando_l2.texto, c.op2) << c.nome;
        EXPECT_EQ(r.mult_l2.texto, "x 0.1") << c.nome;
        // The untouched rows read back as they were saved, with an empty line-1 text.
        EXPECT_EQ(lido[0].texto_l1, "Texto") << c.nome;
        EXPECT_EQ(lido[0].tipo_l2.texto, "TIPO") << c.nome;
    }
}

TEST(ArquivoMmi, SubmenuWithoutLine2OperandKeepsItsLine1TypeAtTexto) {
    Menu m;
    m[0].tipo_l1.texto = "SubMenu-M";
    Tipol1Change(m[0]);
    m[0].operando_l1.texto = "5";
    const Menu lido = ida_e_volta(m);
    EXPECT_EQ(lido[0].tipo_l1.texto, "Texto");
    EXPECT_EQ(lido[0].operando_l1.texto, "5");
}

TEST(ArquivoMmi, ExclamationMarkIsRefusedOnSaveAndSplitsOnLoad) {
    Menu m;
    m[2].texto_l1 = "a!b";
    // The message names the row counted from 1: index 2 appears as "Linha 3".
    auto recusa = recusa_salvar_mmi(m);
    ASSERT_TRUE(recusa);
    EXPECT_NE(recusa->texto.find("Linha 3"), std::string::npos) << recusa->texto;
    korvel::teste::PastaTemporaria tmp;
    // The save reports the refusal as an error and writes no file at all.
    EXPECT_TRUE(salva_arquivo_mmi(tmp / "m.mmi", m));
    EXPECT_FALSE(fs::exists(tmp / "m.mmi"));
    // "!" in a line-2 field splits nothing.
    m[2].texto_l1 = "ab";
    m[2].texto_l2 = "a!b";
    EXPECT_FALSE(recusa_salvar_mmi(m));

    // A file written elsewhere: the text splits at the "!", and the fourth piece is dropped.
    const Menu lido = carrega(registro({"a!b!M3!x 1", "Texto", "TIPO", "Operador", "Multiplicador"}));
    // The four pieces "a", "b", "M3", "x 1" fill text, operand and multiplier, and "x 1" is
    // dropped.
    EXPECT_EQ(lido[0].texto_l1, "a");
    EXPECT_EQ(lido[0].operando_l1.texto, "b");
    EXPECT_EQ(lido[0].mult_l1.texto, "M3");
}

TEST(ArquivoMmi, ShortLongAndDamagedFiles) {
    Menu antes;
    antes[5].texto_l1 = "Antigo";
    antes[5].tipo_l2.texto = "Editar";
    Tipol2Change(antes[5]);

    // Two whole records and a torn third: rows 3..15 start afresh.
    std::string curto = registro({"Um!Texto!Multiplicador", "Dois", "Texto", "Operador", "Multiplicador"}) +
                        registro_vazio + std::string(700, 'z');
    // Row 5 of antes is filled, so finding rows 2 to 14 at their defaults shows that a short load
    // resets rows it has no record for instead of keeping them.
    Menu m = antes;
    aplica_registros_mmi(
        m, decodifica_registros_mmi({reinterpret_cast<const std::uint8_t*>(curto.data()), curto.size()}));
    EXPECT_EQ(m[0].texto_l1, "Um");
    EXPECT_EQ(m[0].texto_l2, "Dois");
    // Rows 0 and 1 came from the two whole records; the 700-byte tail (2 × 1260 + 700 = 3220 bytes
    // in all) makes no row.
    for (int k = 2; k < 15; ++k)
        EXPECT_EQ(m[k], LinhaMenu()) << k;

    // Sixteen records: the sixteenth is ignored.
    std::string longo;
    for (int k = 0; k < 15; ++k)
        longo += registro_vazio;
    longo += registro({"X!M3!x 1", "Y", "Visualizar", "M4", "x 1"});
    // Sixteen records load exactly like the first fifteen, 18900 bytes.
    EXPECT_EQ(carrega(longo), carrega(longo.substr(0, 18900)));

    // A length byte above 250 reads the whole field; upper-half bytes are Windows-1252.
    std::string r =
        registro({std::string(1, '\xE9') + "!Texto!Multiplicador", "T", "TIPO", "Operador", "x 1"});
    // Byte 251 is the second field's length byte, because the first field occupies bytes 0 to 250;
    // 255 makes the reader take all 250 bytes.
    r[251] = static_cast<char>(255);
    const Menu lido = carrega(r);
    EXPECT_EQ(lido[0].texto_l1, "é");
    // "T" followed by 249 padding zeros, all kept as text.
    EXPECT_EQ(lido[0].texto_l2.size(), 250u);
    EXPECT_EQ(lido[0].texto_l2.substr(0, 1), "T");
}

TEST(ArquivoMmi, CharacterOutsideTheCodePageIsSavedAsQuestionMark) {
    Menu m;
    m[0].texto_l2 = "a\u4E2Db";
    m[1].texto_l2 = "ação";
    const auto b = bytes_arquivo_mmi(m);
    // Bytes 252 to 254 are row 0's line-2 text, just after its length byte at 251.
    EXPECT_EQ(std::string(b.begin() + 252, b.begin() + 255), "a?b");
    // Row 1 starts at 1260, so 1260 + 251 is its line-2 text length: "ação" is 4 bytes in the code
    // page, although it takes 6 in UTF-8.
    EXPECT_EQ(b[1260 + 251], 4);
    EXPECT_EQ(ida_e_volta(m)[1].texto_l2, "ação");
}

TEST(ArquivoMmi, FailedOpenChangesNothing) {
    korvel::teste::PastaTemporaria tmp;
    Menu m;
    m[0].texto_l1 = "Guardado";
    m[0].tipo_l1.texto = "Visualizar";
    const Menu antes = m;
    // The error text names the missing file.
    auto erro = abre_arquivo_mmi(tmp / "falta.mmi", m);
    ASSERT_TRUE(erro);
    EXPECT_NE(erro->texto.find("falta.mmi"), std::string::npos);
    EXPECT_EQ(m, antes);
    // A folder cannot be read as a menu either, and a pipe named by mistake is refused at once
    // instead of waiting for a writer.
    EXPECT_TRUE(abre_arquivo_mmi(tmp.caminho(), m));
    // The FIFO has no writer, so an open that waited on it would hang the test.
    ASSERT_EQ(::mkfifo((tmp / "cano.mmi").c_str(), 0600), 0);
    EXPECT_TRUE(abre_arquivo_mmi(tmp / "cano.mmi", m));
    // None of the three failed opens touched the menu.
    EXPECT_EQ(m, antes);
}

TEST(ArquivoMmi, ReadOnlyFileOpensAndIsNotReplaced) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path arquivo = tmp / "ro.mmi";
    Menu m;
    m[0].texto_l1 = "Lido";
    ASSERT_FALSE(salva_arquivo_mmi(arquivo, m));
    ::chmod(arquivo.c_str(), 0444);
    Menu lido;
    // A read-only file still opens and loads.
    EXPECT_FALSE(abre_arquivo_mmi(arquivo, lido));
    EXPECT_EQ(lido[0].texto_l1, "Lido");
    // Root ignores file modes, so the refused save is only checked for other users.
    if (::geteuid() != 0) {
        // The save fails, and the file still holds the row saved before.
        EXPECT_TRUE(salva_arquivo_mmi(arquivo, Menu{}));
        EXPECT_EQ(carrega(le(arquivo))[0].texto_l1, "Lido");
    }
}

TEST(ArquivoMmi, SavedThroughALinkAndAfterAKilledSaveLeavesTheLinkAndNoTemporary) {
    korvel::teste::PastaTemporaria tmp;
    fs::create_directories(tmp / "docs");
    const fs::path alvo = tmp / "docs" / "menu.mmi";
    grava(alvo, "antigo");
    ::chmod(alvo.c_str(), 0600);
    const fs::path elo = tmp / "elo.mmi";
    // The link target is relative, so it resolves from the link's own folder.
    fs::create_symlink("docs/menu.mmi", elo);

    Menu m;
    m[0].texto_l1 = "Novo";
    ASSERT_FALSE(salva_arquivo_mmi(elo, m));
    // The save wrote through the link to its target and left the link itself in place.
    EXPECT_TRUE(fs::is_symlink(elo));
    const auto bytes = bytes_arquivo_mmi(m);
    EXPECT_TRUE(le(alvo) == std::string(bytes.begin(), bytes.end()));
    struct stat st {};
    ::stat(alvo.c_str(), &st);
    // The target keeps its mode 0600 after being replaced.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Killed before its rename, then saved again: the save removes what the killed one left.
    ASSERT_TRUE(fs::exists(korvel::teste::gravacao_morta(elo, std::string(bytes.begin(), bytes.end()))));
    ASSERT_FALSE(salva_arquivo_mmi(elo, m));
    // Counting docs, the target's folder, shows the temporary left by the killed save has been
    // removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "docs"), fs::directory_iterator()), 1);
    // Killed again, then opened: the open removes it.
    ASSERT_TRUE(fs::exists(korvel::teste::gravacao_morta(elo, "meio")));
    Menu lido;
    // Opening after a killed save still loads the last good file, "Novo", and removes the
    // leftover.
    EXPECT_FALSE(abre_arquivo_mmi(elo, lido));
    EXPECT_EQ(lido[0].texto_l1, "Novo");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "docs"), fs::directory_iterator()), 1);
}

TEST(ArquivoMmi, AFileThatIsNoMenuIsRefusedAndTheMenuStays) {
    korvel::teste::PastaTemporaria tmp;
    Menu antes;
    antes[0].texto_l1 = "Digitado";
    antes[0].tipo_l2.texto = "Editar";
    Tipol2Change(antes[0]);
    // A fixed seed gives the same 3000 bytes on every run.
    std::mt19937 gerador(7);
    std::string aleatorio(3000, '\0');
    for (char& c : aleatorio)
        c = static_cast<char>(gerador());
    const std::string um = registro({"Um!Texto!Multiplicador", "Dois", "Texto", "Operador", "Multiplicador"});
    std::string comprido = registro_vazio;
    // 1004 = 4 × 251 is the fifth field's length byte, and 251 is one above the largest field
    // size.
    comprido[1004] = static_cast<char>(251); // the line-2 multiplier's length
    const struct {
        const char* nome;
        std::string bytes;
        const char* motivo;
    } casos[] = {
        {"empty", "", "é curto demais para conter uma linha de menu"},
        {"a line of text", "uma linha de texto\n", "é curto demais para conter uma linha de menu"},
        {"a record less one byte", um.substr(0, 1259), "é curto demais para conter uma linha de menu"},
        {"random bytes", aleatorio, "o registro 1 não tem o formato de uma linha de menu"},
        {"a length above 250", um + comprido, "o registro 2 não tem o formato de uma linha de menu"},
        {"a line-2 type of no list", um + um + registro({"a", "b", "Visual", "M1", "x 1"}),
         "o registro 3 não tem o formato de uma linha de menu"},
        {"a line-2 type cut short", registro({"a", "b", "", "M1", "x 1"}),
         "o registro 1 não tem o formato de uma linha de menu"},
    };
    // Every case overwrites the same file and starts from antes, so a change to the menu would
    // show in the comparison.
    for (const auto& c : casos) {
        const fs::path arquivo = tmp / "estranho.mmi";
        grava(arquivo, c.bytes);
        Menu m = antes;
        const auto erro = abre_arquivo_mmi(arquivo, m);
        ASSERT_TRUE(erro) << c.nome;
        // The message quotes the full path and the reason, and says the menu was left unchanged.
        EXPECT_EQ(erro->texto, "O arquivo \"" + arquivo.string() + "\" não é um arquivo de menu: " +
                                   c.motivo + ".\nO menu do editor não foi alterado.")
            << c.nome;
        EXPECT_EQ(erro->titulo, "ERRO !!!") << c.nome;
        EXPECT_EQ(m, antes) << c.nome;
    }
}

TEST(ArquivoMmi, WholeRecordsOpenAsTheyWereSaved) {
    korvel::teste::PastaTemporaria tmp;
    Menu salvo;
    for (int k = 0; k < 15; ++k) {
        salvo[k].texto_l1 = "Tela " + std::to_string(k + 1);
        salvo[k].texto_l2 = "Valor";
        salvo[k].tipo_l2.texto = "Visualizar";
        Tipol2Change(salvo[k]);
        salvo[k].operando_l2.texto = "M" + std::to_string(k + 1);
        salvo[k].mult_l2.texto = "x 1";
    }
    const fs::path arquivo = tmp / "menu.mmi";
    ASSERT_FALSE(salva_arquivo_mmi(arquivo, salvo));
    const std::string inteiro = le(arquivo);
    // Fifteen records of 1260 bytes each.
    ASSERT_EQ(inteiro.size(), 18900u);
    // Anything past the fifteenth record is never read, not even to be checked.
    const std::string depois = std::string(1260, '\xFF') + "resto";
    // Counts 1, 14 and 15 keep that many whole records plus a torn "torn" tail; 16 appends a
    // record of 0xFF bytes and "resto" after the whole file.
    for (const std::size_t registros : {1u, 14u, 15u, 16u}) {
        const std::string bytes =
            registros <= 15 ? inteiro.substr(0, registros * 1260) + "torn" : inteiro + depois;
        grava(arquivo, bytes);
        Menu m;
        // Row 14 is preset, so it has to be cleared whenever fewer than 15 records are read.
        m[14].texto_l1 = "Antes";
        ASSERT_FALSE(abre_arquivo_mmi(arquivo, m)) << registros;
        // Rows past the last whole record must come back as default rows.
        const std::size_t lidos = std::min<std::size_t>(registros, 15);
        for (std::size_t k = 0; k < 15; ++k)
            EXPECT_EQ(m[k], k < lidos ? salvo[k] : LinhaMenu()) << registros << " " << k;
    }
}

TEST(ArquivoMmi, ALine2TypeOfNoListIsRefusedOnSave) {
    Menu m;
    // "Visual" is close to a list item but is not one.
    m[6].tipo_l2.texto = "Visual";
    const auto recusa = recusa_salvar_mmi(m);
    ASSERT_TRUE(recusa);
    EXPECT_EQ(
        recusa->texto,
        "Linha 7 do menu: o tipo da linha 2 \"Visual\" não é um item da lista, e o arquivo de menu não o "
        "aceitaria.");
    // Each item of the line-2 type list is accepted on save.
    for (const std::string& t : itens_tipo_l2()) {
        m[6].tipo_l2.texto = t;
        EXPECT_FALSE(recusa_salvar_mmi(m)) << t;
    }
}

// In a folder the user may only read, what a killed save left cannot be removed: the menu opens all
// the same, without a word about it.
TEST(ArquivoMmi, OpensFromAReadOnlyFolderWithATemporaryLeftInIt) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path pasta = tmp / "so_leitura";
    fs::create_directories(pasta);
    Menu m;
    m[0].texto_l1 = "Guardado";
    ASSERT_FALSE(salva_arquivo_mmi(pasta / "menu.mmi", m));
    // gravacao_morta leaves the temporary a killed save would leave and returns its path.
    const fs::path morto = korvel::teste::gravacao_morta(pasta / "menu.mmi", "meio");
    ASSERT_TRUE(fs::exists(morto));
    ::chmod(pasta.c_str(), 0555);
    ::chmod(tmp.caminho().c_str(), 0755);
    // root may write anywhere: the open runs as another user, for whom the folder is read-only.
    const pid_t filho = ::fork();
    // Only the child runs the open, so the parent can restore the folder's mode whatever the child
    // does.
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // When running as root, the child drops to uid and gid 65534 so the folder's 0555 mode
        // applies; exit status 2 means it could not drop, and tmp was made 0755 so that user can
        // reach the folder.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        Menu lido;
        const auto erro = abre_arquivo_mmi(pasta / "menu.mmi", lido);
        ::_exit(!erro && lido[0].texto_l1 == "Guardado" && fs::exists(morto) ? 0 : 1);
    }
    int estado = 0;
    // The parent waits for the child before putting the folder back to 0755, so the temporary
    // folder can be removed afterwards.
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ::chmod(pasta.c_str(), 0755);
    // Status 0 means the open succeeded, loaded "Guardado" and left the temporary in place.
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
}
