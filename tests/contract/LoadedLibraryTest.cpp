#include <dlfcn.h>
#include <gmock/gmock.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "CommandOutput.h"
#include "ExportParameters.h"
#include "FakeHost.h"

// This program knows the component by its file and the tables only, and links nothing that the component needs.

namespace TevTest {

namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr const char* libraryFile = TEV_COMPONENT_LIBRARY;

const std::vector<std::string> transactionalOperations = {"join", "prepare", "commit", "abort", "finish", "validate"};
const std::vector<std::string> managedOperations = {"setMoAttribute", "getMoAttribute", "newMoIterator", "nextMo",
                                                    "createMo",       "deleteMo",       "action"};

std::string entryPoint(const std::string& operation) {
    return "_tevSchemaPopulator_" + operation + "_if";
}

/// A dynamic symbol of the library: its type letter as `nm` shows it, and its name.
struct Symbol {
    char type;
    std::string name;
};

/// The library's dynamic symbols; `which` is an option of `nm`.
std::vector<Symbol> dynamicSymbols(const std::string& which) {
    const std::string command = std::string(TEV_NM) + " --dynamic --format=posix " + which + " '" + libraryFile + "'";
    std::vector<Symbol> symbols;
    std::istringstream lines(outputOf(command));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Symbol symbol{};
        words >> symbol.name >> symbol.type;
        symbol.name.erase(std::min(symbol.name.find('@'), symbol.name.size()));
        symbols.push_back(symbol);
    }
    return symbols;
}

/// The files that the dynamic linker loads with this program, as the program itself asks for them.
std::vector<std::string> neededByThisProgram() {
    const char* names = nullptr;
    std::vector<std::size_t> offsets;
    for (const ElfW(Dyn)* entry = _DYNAMIC; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB) {
            names = reinterpret_cast<const char*>(entry->d_un.d_ptr);
        } else if (entry->d_tag == DT_NEEDED) {
            offsets.push_back(entry->d_un.d_val);
        }
    }
    std::vector<std::string> needed;
    for (const std::size_t offset : offsets) {
        needed.emplace_back(names + offset);
    }
    return needed;
}

std::string mappedFiles() {
    std::ostringstream text;
    text << std::ifstream("/proc/self/maps").rdbuf();
    return text.str();
}

std::set<std::string> threadsOfThisProgram() {
    std::set<std::string> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        threads.insert(entry.path().filename());
    }
    return threads;
}

/// The library as a host has it, loaded for the life of the object.
class Library {
public:
    Library() : handle(dlopen(libraryFile, RTLD_NOW | RTLD_LOCAL)) {
        if (handle == nullptr) {
            throw std::runtime_error(dlerror());
        }
    }
    ~Library() { dlclose(handle); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <class Function>
    Function* function(const std::string& name) const {
        void* const symbol = dlsym(handle, name.c_str());
        if (symbol == nullptr) {
            throw std::runtime_error("no symbol " + name);
        }
        return reinterpret_cast<Function*>(symbol);
    }

    TevReturnT init(FakeHost& host) const {
        return function<TevReturnT(DalPortalAccessor*, const char*)>("dalLCMinit")(host.accessor(), nullptr);
    }

    void terminate() const { function<void()>("dalLCMterminate")(); }

private:
    void* const handle;
};

/// The keys of all instances.
std::vector<std::string> list(const FakeHost& host) {
    constexpr unsigned long txHandle = 1;
    const auto* resource = host.offered<DalOamSpiTransactionalResource_2>("DalOamSpiTransactionalResource");
    const auto* objects = host.offered<DalOamSpiManagedObject_1>("DalOamSpiManagedObject");
    EXPECT_EQ(resource->join(txHandle), 0);
    void* iterator = nullptr;
    EXPECT_EQ(objects->newMoIterator(txHandle, "ManagedElement=1,SystemFunctions=1,SysM=1", "Schema", &iterator), 0);
    std::vector<std::string> keys;
    char* key = nullptr;
    while (objects->nextMo(iterator, &key) == 0 && key != nullptr) {
        keys.emplace_back(key);
    }
    EXPECT_EQ(resource->finish(txHandle), 0);
    return keys;
}

/// Exports the instance "A" to a URI that the SFTP runner refuses before it does anything; gives the code.
TevReturnT exportToARefusedUri(const FakeHost& host) {
    constexpr unsigned long txHandle = 1;
    const auto* resource = host.offered<DalOamSpiTransactionalResource_2>("DalOamSpiTransactionalResource");
    const auto* objects = host.offered<DalOamSpiManagedObject_1>("DalOamSpiManagedObject");
    ExportParameters parameters("sftp://user:password@127.0.0.1/f", "secret");
    DalMoAttributeValueContainer* result = nullptr;
    const TevReturnT code = objects->action(txHandle, "ManagedElement=1,SystemFunctions=1,SysM=1,Schema=A", "export",
                                            parameters.array, &result);
    EXPECT_EQ(resource->finish(txHandle), 0);
    return code;
}

/// A host with the model "A", whose file is there.
void setModel(FakeHost& host) {
    host.models = {FakeModel{"A"}};
    host.models[0].file = libraryFile;
}

}  // namespace

class LoadedLibraryTest : public testing::Test {
protected:
    /// The common library looks at the environment when it is loaded and first used.
    static void SetUpTestSuite() { setenv("TEV_LOG_LEVEL", "0", 1); }
};

TEST_F(LoadedLibraryTest, exportsTheEntryPointsAndNothingElse) {
    std::set<std::string> expected = {"dalLCMinit", "dalLCMterminate"};
    for (const auto* operations : {&transactionalOperations, &managedOperations}) {
        for (const std::string& operation : *operations) {
            expected.insert(entryPoint(operation));
        }
    }
    ASSERT_EQ(expected.size(), 15U);
    std::set<std::string> exported;
    for (const Symbol& symbol : dynamicSymbols("--defined-only")) {
        EXPECT_EQ(symbol.type, 'T') << symbol.name;
        exported.insert(symbol.name);
    }
    EXPECT_EQ(exported, expected);
}

TEST_F(LoadedLibraryTest, hasNoSymbolThatKeepsALibraryLoaded) {
    for (const Symbol& symbol : dynamicSymbols("")) {
        EXPECT_NE(symbol.type, 'u') << symbol.name;
    }
}

// An exception type is one type for the whole process only when one library has its description.
TEST_F(LoadedLibraryTest, takesTheExceptionTypeFromTheCommonLibrary) {
    std::vector<std::string> names;
    for (const Symbol& symbol : dynamicSymbols("--undefined-only")) {
        names.push_back(symbol.name);
    }
    EXPECT_THAT(names, Contains("_ZTIN3Tev12TevExceptionE"));
}

TEST_F(LoadedLibraryTest, loadsIntoAProgramThatDoesNotLinkTheCommonLibrary) {
    const std::vector<std::string> needed = neededByThisProgram();
    ASSERT_THAT(needed, Contains(HasSubstr("libc.so")));
    ASSERT_THAT(needed, Not(Contains(HasSubstr("libtev"))));
    const Library library;
    EXPECT_THAT(mappedFiles(), HasSubstr("libtev_common"));
}

TEST_F(LoadedLibraryTest, keepsItsSymbolsToItself) {
    const Library library;
    for (const std::string& name : {std::string("dalLCMinit"), entryPoint("join")}) {
        EXPECT_NO_THROW(library.function<void()>(name));
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name.c_str()), nullptr);
    }
}

TEST_F(LoadedLibraryTest, tablesHoldTheExportedFunctionsInTheirSlots) {
    FakeHost host;
    const Library library;
    ASSERT_EQ(library.init(host), 0);
    const auto* resource = host.offered<DalOamSpiTransactionalResource_2>("DalOamSpiTransactionalResource");
    const auto* objects = host.offered<DalOamSpiManagedObject_1>("DalOamSpiManagedObject");
    const auto expectExported = [&library](auto* slot, const char* operation) {
        EXPECT_EQ(slot, library.function<std::remove_pointer_t<decltype(slot)>>(entryPoint(operation))) << operation;
    };
    expectExported(resource->join, "join");
    expectExported(resource->prepare, "prepare");
    expectExported(resource->commit, "commit");
    expectExported(resource->abort, "abort");
    expectExported(resource->finish, "finish");
    expectExported(resource->validate, "validate");
    expectExported(objects->setMoAttribute, "setMoAttribute");
    expectExported(objects->getMoAttribute, "getMoAttribute");
    expectExported(objects->newMoIterator, "newMoIterator");
    expectExported(objects->nextMo, "nextMo");
    expectExported(objects->createMo, "createMo");
    expectExported(objects->deleteMo, "deleteMo");
    expectExported(objects->action, "action");
    library.terminate();
}

TEST_F(LoadedLibraryTest, answersAsNotStartedBeforeItIsRegistered) {
    const Library library;
    const auto call = [&library](const char* operation, auto... arguments) {
        return library.function<TevReturnT(decltype(arguments)...)>(entryPoint(operation))(arguments...);
    };
    constexpr unsigned long txHandle = 1;
    EXPECT_EQ(call("join", txHandle), 2);
    EXPECT_EQ(call("prepare", txHandle), 0);
    EXPECT_EQ(call("commit", txHandle), 0);
    EXPECT_EQ(call("abort", txHandle), 0);
    EXPECT_EQ(call("finish", txHandle), 0);
    bool valid = false;
    EXPECT_EQ(call("validate", txHandle, &valid), 0);
    EXPECT_TRUE(valid);
    const char* const dn = "";
    DalMoAttributeValueContainer* container = nullptr;
    void* iterator = nullptr;
    char* key = nullptr;
    EXPECT_EQ(call("setMoAttribute", txHandle, dn, dn, container), -1);
    EXPECT_EQ(call("getMoAttribute", txHandle, dn, dn, &container), 2);
    EXPECT_EQ(call("newMoIterator", txHandle, dn, dn, &iterator), 2);
    EXPECT_EQ(call("nextMo", iterator, &key), 2);
    EXPECT_EQ(call("createMo", txHandle, dn, dn, dn, container), -1);
    EXPECT_EQ(call("deleteMo", txHandle, dn), -1);
    EXPECT_EQ(call("action", txHandle, dn, dn, &container, &container), 2);
}

TEST_F(LoadedLibraryTest, terminateBeforeInitIsHarmless) {
    FakeHost host;
    const Library library;
    library.terminate();
    EXPECT_TRUE(host.calls().empty());
    ASSERT_EQ(library.init(host), 0);
    library.terminate();
}

TEST_F(LoadedLibraryTest, firstCallsMayComeFromSeveralThreadsAtOnce) {
    const Library library;
    auto* const join = library.function<TevReturnT(unsigned long)>(entryPoint("join"));
    std::atomic<unsigned int> waiting = 8;
    std::vector<TevReturnT> codes(waiting, 0);
    std::vector<std::thread> threads;
    for (TevReturnT& code : codes) {
        threads.emplace_back([join, &waiting, &code] {
            --waiting;
            while (waiting > 0) {
                std::this_thread::yield();
            }
            code = join(1);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_THAT(codes, testing::Each(2));
}

TEST_F(LoadedLibraryTest, startsNoThreads) {
    FakeHost host;
    host.models = {{"A"}};
    const Library library;
    const std::set<std::string> before = threadsOfThisProgram();
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(library.init(host), 0);
    EXPECT_EQ(threadsOfThisProgram(), before);
    ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
    EXPECT_EQ(threadsOfThisProgram(), before);
    EXPECT_EQ(list(host), std::vector<std::string>{"A"});
    EXPECT_EQ(threadsOfThisProgram(), before);
    ASSERT_EQ(host.component()->stop(DalStateChangeReasonUnspecified), 0);
    EXPECT_EQ(threadsOfThisProgram(), before);
    library.terminate();
}

TEST_F(LoadedLibraryTest, exportsThroughTheCommonLibrarysRunner) {
    FakeHost host;
    setModel(host);
    const Library library;
    ASSERT_EQ(library.init(host), 0);
    ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
    EXPECT_EQ(exportToARefusedUri(host), -8);
    const auto messages = host.messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].first, 1);
    EXPECT_THAT(messages[0].second, testing::StartsWith("SFTP error: the URI holds a password"));
    ASSERT_EQ(host.component()->stop(DalStateChangeReasonUnspecified), 0);
    library.terminate();
}

TEST_F(LoadedLibraryTest, isUnmappedWhenTheHostLetsGo) {
    FakeHost host;
    setModel(host);
    {
        const Library library;
        EXPECT_THAT(mappedFiles(), HasSubstr(libraryFile));
        ASSERT_EQ(library.init(host), 0);
        ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
        EXPECT_EQ(list(host), std::vector<std::string>{"A"});
        EXPECT_EQ(exportToARefusedUri(host), -8);
        ASSERT_EQ(host.component()->stop(DalStateChangeReasonUnspecified), 0);
        library.terminate();
    }
    EXPECT_THAT(mappedFiles(), Not(HasSubstr(libraryFile)));
}

TEST_F(LoadedLibraryTest, isAFreshComponentWhenItIsLoadedAgain) {
    FakeHost host;
    host.models = {{"A"}};
    {
        const Library library;
        ASSERT_EQ(library.init(host), 0);
        ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
        // Still started, and so it would be if anything outlived the library.
        library.terminate();
    }
    const Library library;
    ASSERT_EQ(library.init(host), 0);
    const auto* resource = host.offered<DalOamSpiTransactionalResource_2>("DalOamSpiTransactionalResource");
    EXPECT_EQ(resource->join(1), 2);
    host.models = {{"B"}};
    ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
    EXPECT_EQ(list(host), std::vector<std::string>{"B"});
    ASSERT_EQ(host.component()->stop(DalStateChangeReasonUnspecified), 0);
    library.terminate();
}

TEST_F(LoadedLibraryTest, canBeLoadedManyTimesOver) {
    FakeHost host;
    host.models = {{"A"}};
    for (int round = 0; round < 100; ++round) {
        const Library library;
        ASSERT_EQ(library.init(host), 0);
        ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
        ASSERT_EQ(list(host), std::vector<std::string>{"A"});
        ASSERT_EQ(host.component()->stop(DalStateChangeReasonUnspecified), 0);
        library.terminate();
    }
}

TEST_F(LoadedLibraryTest, staysLoadedUntilTheLastOfItsHoldersLetsGo) {
    FakeHost host;
    const Library library;
    ASSERT_EQ(library.init(host), 0);
    ASSERT_EQ(host.component()->start(DalStateChangeReasonUnspecified), 0);
    { const Library again; }
    EXPECT_THAT(mappedFiles(), HasSubstr(libraryFile));
    EXPECT_TRUE(list(host).empty());
    ASSERT_EQ(host.component()->stop(DalStateChangeReasonUnspecified), 0);
    library.terminate();
}

}  // namespace TevTest
