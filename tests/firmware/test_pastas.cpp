// The folder generator: names and case of the 71 folders, per-model values, and the rule that a
// user's files are never overwritten.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "firmware/pastas.h"
#include "ide/modelos/limites.h"
#include "tests/support/pasta_temporaria.h"
#include "tests/support/processo_limitado.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using korvel::modelos::tabela_modelos;
using namespace korvel::firmware;
using namespace korvel::modelos;

namespace {

const fs::path modelo_dir = KORVEL_FIRMWARE_MODELO;

// Reads the whole file as bytes, with no newline translation, so CRLF lines compare exactly; a
// file that cannot be opened yields an empty string.
std::string le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Truncates and writes the bytes as given; used to plant user edits, stale temporaries and foreign
// files.
void grava(const fs::path& p, const std::string& t) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << t;
}

// Whether `pai` holds an entry spelled exactly `nome` (the file system may not care about case).
bool tem_entrada_exata(const fs::path& pai, const std::string& nome) {
    // Compares the names as listed rather than calling fs::exists, because on a case-insensitive
    // file system exists would accept "FIRMWARE_KTRV11" when "firmware_ktrv11" was asked for.
    for (const auto& e : fs::directory_iterator(pai))
        if (e.path().filename().string() == nome) return true;
    return false;
}

// Splits a backslash-separated folder path into its components, dropping empty pieces: "a\\b" and
// "\\a\\\\b\\" both give {"a", "b"}.
std::vector<std::string> partes(std::string_view pasta_firmware) {
    std::vector<std::string> r;
    std::string atual;
    for (char c : pasta_firmware) {
        if (c == '\\') {
            if (!atual.empty()) r.push_back(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (!atual.empty()) r.push_back(atual);
    return r;
}

// Returns the text after the first line that starts with "KEY = ": for "MCU = atmega8" and key
// "MCU" that is substr(6), "atmega8". The "<absent>" result keeps a missing key apart from a key
// written with an empty value.
std::string valor_mk(const std::string& mk, const std::string& chave) {
    std::istringstream in(mk);
    std::string linha;
    while (std::getline(in, linha))
        if (linha.rfind(chave + " = ", 0) == 0) return linha.substr(chave.size() + 3);
    return "<absent>";
}

// Uppercase hex with a 0x prefix, spelled as the generated modelo.mk must spell it: 3024 gives
// "0xBD0".
std::string hexa(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

TEST(FirmwareFolders, AllModelsUnderTheirExactNamesWithTheirChipAndMap) {
    korvel::teste::PastaTemporaria tmp;
    auto rel = gera_pastas(modelo_dir, tmp.caminho());
    ASSERT_TRUE(rel.ok()) << rel.erros.front();
    // A fresh destination holds no user files, so nothing may be reported as kept.
    EXPECT_TRUE(rel.mantidos.empty());

    // Lowercased folder paths seen so far; two models whose folders differ only in case would land
    // in one folder on a case-insensitive file system.
    std::set<std::string> nomes_sem_caixa;
    for (const auto& m : tabela_modelos()) {
        SCOPED_TRACE("model " + std::to_string(m.numero));
        fs::path pasta = tmp.caminho();
        // Walks the path one component at a time so each level is checked for its exact spelling,
        // not only the leaf.
        for (const std::string& parte : partes(m.pasta_firmware)) {
            ASSERT_TRUE(tem_entrada_exata(pasta, parte)) << parte << " under " << pasta;
            pasta /= parte;
        }
        std::string chave(m.pasta_firmware);
        std::transform(chave.begin(), chave.end(), chave.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(nomes_sem_caixa.insert(chave).second) << "folder shared with another model";

        for (auto nome : arquivos_modelo)
            EXPECT_TRUE(fs::is_regular_file(pasta / nome)) << nome;
        const std::string mk = le(pasta / "modelo.mk");
        EXPECT_EQ(valor_mk(mk, "MCU"), m.mcu);
        EXPECT_EQ(valor_mk(mk, "INICIO_PROGRAMA"), hexa(m.mapa.inicio_programa));
        const bool bloco_abaixo = m.mapa.inicio_bloco < m.mapa.inicio_programa;
        // INICIO_BLOCO is written only when the block lies below the program start; otherwise the
        // key must be present with an empty value, which valor_mk returns as "" rather than
        // "<absent>".
        EXPECT_EQ(valor_mk(mk, "INICIO_BLOCO"), bloco_abaixo ? hexa(m.mapa.inicio_bloco) : "");
        const Chip* c = chip(m.mcu);
        ASSERT_NE(c, nullptr);
        // The flash limit written is the smaller of the model's map limit and the chip's flash
        // size.
        EXPECT_EQ(valor_mk(mk, "LIMITE_FLASH"), hexa(std::min(m.mapa.limite_flash, c->flash)));

        const std::string h = le(pasta / "modelo.h");
        const auto l = limites_operandos(m.numero);
        ASSERT_TRUE(l);
        // The trailing newline keeps "#define N_I 14" from matching "#define N_I 140".
        EXPECT_NE(h.find("#define N_I " + std::to_string(l->I) + "\n"), std::string::npos);
        EXPECT_NE(h.find("#define N_M " + std::to_string(l->M) + "\n"), std::string::npos);
        EXPECT_NE(h.find("#define MODELO " + std::to_string(m.numero) + "\n"), std::string::npos);
        EXPECT_NE(h.find(std::string("#define TEM_IHM ") + (m.pasta_ihm ? "1" : "0") + "\n"),
                  std::string::npos);

        // Only the USB models build through the script, so it must exist exactly there and be
        // executable by its owner.
        const bool usb = m.comando_montagem == korvel::modelos::ComandoMontagem::monta_sh;
        EXPECT_EQ(fs::exists(pasta / nome_script_monta), usb);
        if (usb) {
            EXPECT_NE(fs::status(pasta / nome_script_monta).permissions() & fs::perms::owner_exec,
                      fs::perms::none);
        }
    }
    // Model 68's parent folder holds only its nested folder.
    EXPECT_FALSE(fs::exists(tmp / "firmware_ktrv13_8DI8DO2AI2AO_OEM" / "makefile"));
    // The model whose table limit passes its chip's flash is held to the chip.
    EXPECT_NE(le(tmp / "firmware_KTrv31_IHM_2DI1AI5DO_MODBUS" / "modelo.mk").find("lies beyond"),
              std::string::npos);
}

TEST(FirmwareFolders, RegenerationKeepsTheUsersFilesAndUpdatesOnlyItsOwn) {
    korvel::teste::PastaTemporaria tmp;
    // The folders were first written from an older template.
    const fs::path velho = tmp / "velho";
    fs::create_directories(velho);
    for (const auto& e : fs::directory_iterator(modelo_dir))
        fs::copy_file(e.path(), velho / e.path().filename());
    grava(velho / "firmware.c", "/* older template */\n");
    const fs::path rt = tmp / "runtime";
    ASSERT_TRUE(gera_pastas(velho, rt).ok());
    const fs::path m1 = rt / "firmware_ktrv11";
    const fs::path m2 = rt / "firmware_ktrv12";
    const fs::path m7 = rt / "firmware_ktrv11EX";

    grava(m1 / "makefile", "# my own makefile\n");   // the user's edit
    grava(m1 / "firmware.c", "/* my firmware */\n"); // another
    fs::remove(m2 / "firmware.h");                   // lost file
    grava(m7 / "PLC.c", "/* program */\n");          // never the generator's business

    auto rel = gera_pastas(modelo_dir, rt);
    ASSERT_TRUE(rel.ok());
    // firmware.c of the 70 untouched folders takes the new template; m2 gets firmware.h back.
    EXPECT_EQ(rel.escritos, 70 + 1);
    // The two kept files are m1's makefile and firmware.c; PLC.c is not a template file and is not
    // counted.
    ASSERT_EQ(rel.mantidos.size(), 2u);
    EXPECT_EQ(le(m1 / "makefile"), "# my own makefile\n");
    EXPECT_EQ(le(m1 / "firmware.c"), "/* my firmware */\n");
    EXPECT_EQ(le(m2 / "firmware.h"), le(modelo_dir / "firmware.h"));
    EXPECT_EQ(le(m7 / "firmware.c"), le(modelo_dir / "firmware.c"));
    EXPECT_EQ(le(m7 / "PLC.c"), "/* program */\n");

    // A file that was there before any generation is the user's too.
    korvel::teste::PastaTemporaria outro;
    // The folder exists before any generation, so it has no record of what was generated, and its
    // firmware.h must count as the user's.
    fs::create_directories(outro / "firmware_ktrv12");
    grava(outro / "firmware_ktrv12" / "firmware.h", "/* vendor header */\n");
    auto rel2 = gera_pastas(modelo_dir, outro.caminho());
    ASSERT_EQ(rel2.mantidos.size(), 1u);
    EXPECT_EQ(le(outro / "firmware_ktrv12" / "firmware.h"), "/* vendor header */\n");
}

TEST(FirmwareFolders, LinksPlacedInAFolderAreNeverWrittenThrough) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path alheio = tmp / "alheio";
    grava(alheio, "someone else's file\n");
    const fs::path m1 = tmp / "runtime" / "firmware_ktrv11";
    fs::create_directories(m1);
    // Links at predictable temporary names beside the files, and at the record itself.
    for (const char* nome : {"makefile.korvel_tmp", ".korvel_gerado.korvel_tmp", "modelo.h.korvel_tmp"})
        fs::create_symlink(alheio, m1 / nome);
    fs::create_symlink(alheio, m1 / ".korvel_gerado");

    ASSERT_TRUE(gera_pastas(modelo_dir, tmp / "runtime").ok());
    EXPECT_EQ(le(alheio), "someone else's file\n");
    EXPECT_EQ(le(m1 / "makefile"), le(modelo_dir / "makefile"));
    // symlink_status does not follow the link, so this proves the record link was replaced by a
    // regular file rather than written through.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m1 / ".korvel_gerado")));
    // No temporary is left behind.
    for (const auto& e : fs::directory_iterator(m1))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The program as scripts/run.sh starts it, watched: a read that waits or grows is stopped and fails.
korvel::teste::FimProcesso roda_gera_pastas(const fs::path& destino,
                                            std::chrono::milliseconds tempo = std::chrono::seconds(30)) {
    // Runs the standalone program on the template's parent folder and the destination, under a
    // time limit and a memory cap that the test messages call 150 MB.
    return korvel::teste::executa_limitado(
        {KORVEL_GERA_PASTAS, modelo_dir.parent_path().string(), destino.string()}, {},
        {tempo, 150 * 1024, {}});
}

TEST(FirmwareFolders, ARecordThatIsAPipeOrADeviceCountsAsMissingWithAMessage) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path rt = tmp / "runtime";
    ASSERT_TRUE(gera_pastas(modelo_dir, rt).ok());
    const fs::path m1 = rt / "firmware_ktrv11";
    const fs::path registro = m1 / std::string(nome_registro);
    grava(m1 / "makefile", "# older, from a generation the record told\n");

    const struct {
        const char* nome;
        std::function<void()> planta;
    } casos[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(registro.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", registro); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the regular record that the previous case's run left, so mkfifo and
        // create_symlink do not fail on an existing name.
        fs::remove(registro);
        c.planta();
        const auto fim = roda_gera_pastas(rt);
        ASSERT_FALSE(fim.estourou) << "gera_pastas grew past 150 MB";
        ASSERT_TRUE(fim.saiu) << "gera_pastas did not end: " << fim.erros;
        // An unreadable record is reported on stderr but does not fail the run.
        EXPECT_EQ(fim.codigo, 0) << fim.erros;
        EXPECT_NE(fim.erros.find("cannot read the record " + registro.string()), std::string::npos)
            << fim.erros;
        // Counted as missing: the makefile cannot be told as generated, so it stays; the record is
        // written afresh in place of the pipe or link.
        EXPECT_EQ(le(m1 / "makefile"), "# older, from a generation the record told\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(registro)));
        // The fresh record lists firmware.h, which was rewritten, but not the makefile, which was
        // kept as the user's.
        EXPECT_EQ(registro_de_texto(le(registro)).count("firmware.h"), 1u);
        EXPECT_EQ(registro_de_texto(le(registro)).count("makefile"), 0u);
    }
}

TEST(FirmwareFolders, ARunAfterAKilledOneLeavesNoStaleTemporary) {
    korvel::teste::PastaTemporaria tmp;
    const fs::path rt = tmp / "runtime";
    // A run killed early, whatever it had written by then.
    roda_gera_pastas(rt, std::chrono::milliseconds(150));
    const fs::path m1 = rt / "firmware_ktrv11";
    const fs::path usb = rt / "firmware_ktrv13_8DI8DO2AI2AO_OEM" / "USER_RV13";
    fs::create_directories(m1);
    fs::create_directories(usb);
    // Leftovers shaped like the generator's own temporaries, "." + file name + "." + 12 characters
    // + ".tmp", for files it writes in that folder; the record's name already starts with a dot,
    // hence "..korvel_gerado".
    const std::vector<fs::path> velhos = {
        m1 / ".makefile.a1b2c3d4e5f6.tmp", m1 / "..korvel_gerado.0123456789ab.tmp",
        m1 / ".modelo.h.zzzzzzzzzzzz.tmp", usb / ".monta.sh.a1b2c3d4e5f6.tmp"};
    const std::vector<fs::path> alheios = {
        m1 / ".PLC.c.a1b2c3d4e5f6.tmp",      // not a name the generator writes
        m1 / ".monta.sh.a1b2c3d4e5f6.tmp",   // nor here: only the USB models' folders get the script
        m1 / ".makefile.a1b2c3d4e5f6.tmp~",  // not a temporary's name
        m1 / ".firmware.c.abcdefabcdef.tmp", // held: a run is writing it, however long it takes
    };
    for (const auto& p : velhos)
        grava(p, "half a file");
    for (const auto& p : alheios)
        grava(p, "someone's");
    // Age tells nothing: an old temporary that a writer holds stays.
    const auto antes = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const auto& p : alheios)
        fs::last_write_time(p, antes);
    const int escritor = ::open(alheios.back().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(escritor, 0);
    // An exclusive flock on a read-only descriptor stands in for a running writer; flock works
    // whatever the open mode.
    ASSERT_EQ(::flock(escritor, LOCK_EX), 0);

    const auto fim = roda_gera_pastas(rt);
    ::close(escritor);
    ASSERT_TRUE(fim.saiu);
    EXPECT_EQ(fim.codigo, 0) << fim.erros;
    for (const auto& p : velhos)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : alheios)
        EXPECT_TRUE(fs::exists(p)) << p;
    for (const auto& e : fs::recursive_directory_iterator(rt)) {
        // The only ".tmp" files allowed to remain are the foreign ones planted above.
        if (std::find(alheios.begin(), alheios.end(), e.path()) != alheios.end()) continue;
        EXPECT_NE(e.path().extension().string(), ".tmp") << e.path();
    }
    EXPECT_EQ(le(m1 / "makefile"), le(modelo_dir / "makefile"));
    EXPECT_TRUE(fs::exists(usb / "monta.sh"));
}

TEST(FirmwareFolders, AnExistingFolderUnderAnotherCaseIsUsedNotDoubled) {
    korvel::teste::PastaTemporaria tmp;
    fs::create_directories(tmp / "FIRMWARE_KTRV11");
    // Both the top-level folder and the nested USB folder exist under another case, so lookup must
    // ignore case at every level.
    fs::create_directories(tmp / "Firmware_KTRV13_8DI8DO2AI2AO_oem" / "user_rv13");
    ASSERT_TRUE(gera_pastas(modelo_dir, tmp.caminho()).ok());
    EXPECT_TRUE(fs::exists(tmp / "FIRMWARE_KTRV11" / "makefile"));
    EXPECT_FALSE(tem_entrada_exata(tmp.caminho(), "firmware_ktrv11"));
    EXPECT_TRUE(fs::exists(tmp / "Firmware_KTRV13_8DI8DO2AI2AO_oem" / "user_rv13" / "monta.sh"));
    EXPECT_FALSE(tem_entrada_exata(tmp.caminho(), "firmware_ktrv13_8DI8DO2AI2AO_OEM"));
}

TEST(FirmwareFolders, MissingTemplateOrUnusableRuntimeIsAClearError) {
    korvel::teste::PastaTemporaria tmp;
    auto rel = gera_pastas(tmp / "nowhere", tmp / "runtime");
    ASSERT_FALSE(rel.ok());
    EXPECT_NE(rel.erros[0].find("template file missing"), std::string::npos);
    // A missing template fails before anything is created in the destination.
    EXPECT_FALSE(fs::exists(tmp / "runtime"));

    // The destination is a regular file: generation must fail and leave its contents unchanged.
    grava(tmp / "a_file", "x");
    auto rel2 = gera_pastas(modelo_dir, tmp / "a_file");
    ASSERT_FALSE(rel2.ok());
    EXPECT_EQ(le(tmp / "a_file"), "x");
}

TEST(OperandLimits, FollowEachChipsRam) {
    struct Caso {
        int modelo;
        LimitesOperandos esperado;
    };
    const Caso casos[] = {
        {1, limites_1k},         // atmega8
        {7, limites_1k},         // atmega16
        {46, limites_1k},        // atmega164p
        {71, limites_1k},        // atmega32u2
        {25, limites_2k},        // atmega32
        {47, limites_completos}, // atmega644p
        {68, limites_completos}, // atxmega128a4u
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        EXPECT_EQ(limites_operandos(c.modelo), c.esperado);
    }
    // Numbers outside the table, below 1 or past 71, give no limits.
    EXPECT_FALSE(limites_operandos(0));
    EXPECT_FALSE(limites_operandos(72));
    for (const auto& m : tabela_modelos())
        EXPECT_TRUE(limites_operandos(m.numero)) << m.numero;
    // What debugging polls must exist on every chip.
    for (const Chip& c : chips) {
        EXPECT_GE(c.limites.T, 20) << c.mcu;
        EXPECT_GE(c.limites.C, 30) << c.mcu;
        EXPECT_GE(c.limites.I, 14) << c.mcu; // the menu keys I11..I14
        EXPECT_GE(c.limites.M, 25) << c.mcu; // the PI block's M11..M25
    }
}

} // namespace
