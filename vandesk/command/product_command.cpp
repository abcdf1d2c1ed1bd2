// vandesk product add and product list: a product's file read and checked whole, kept in the
// archive's chain as the product's next version when it changed (both kept, audited), and the
// products the archive holds.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "vandesk/archive/chain_text.h"
#include "vandesk/archive/fleet_rows.h"
#include "vandesk/base/hex_text.h"
#include "vandesk/command/archive_commands.h"
#include "vandesk/command/archive_opening.h"
#include "vandesk/command/command_failure.h"
#include "vandesk/command/command_line.h"
#include "vandesk/command/fleet_actor.h"
#include "vandesk/product/product_rules.h"

namespace {

// Adds a product's file to an archive as a new version, or lists the products held.
// RunProductCommand parses the line and picks the action by its first operand, which stays in the
// list, so the archive is operand 1 and the file operand 2. Adding checks the file, opens the
// archive, signs in, and then compares digests with the newest version before it appends. Once the
// archive is open, each way out closes it.
std::string Described(const ProductVersion& product) {
  return "version " + std::to_string(product.version) + " sha256 " + product.sha256;
}

int AddProduct(const ParsedCommand& parsed) {
  std::string why;
  if (parsed.operands.size() != 3) return CommandFailure("product", "add ARCHIVE FILE");
  ProductRules rules;
  std::string text;
  // Read before the archive is opened, so a file that fails its checks ends the command without
  // touching the archive.
  if (ReadProductFile(parsed.operands[2].c_str(), rules, text, why) != PRODUCT_OK) {
    return CommandFailure("product", why);
  }
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[1], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_CHANGE, archive, why)) {
    return CommandFailure("product", why);
  }
  FleetActor actor;
  if (!SignInFor(archive, parsed, ACTION_PRODUCT, actor, why)) {
    CloseArchive(archive);
    return CommandFailure("product", why);
  }
  ProductVersion newest;
  bool found = false;
  ArchiveMessage message{};
  // A failure is not returned here: it skips the append below and is reported after the archive is
  // closed.
  ArchiveResult result = FindProduct(archive, rules.name, newest, found, message);
  ProductVersion added;
  added.name = rules.name;
  added.text = text;
  char digest[SHA256_HEX_SIZE];
  Sha256Hex(text, digest);
  added.sha256 = digest;
  // Only the newest version is compared. Text A as version 1, B as version 2 and then A again
  // gives version 3, not a return to version 1.
  const bool unchanged = found && newest.sha256 == added.sha256;
  if (result == ARCHIVE_OK && !unchanged) {
    // Numbering starts at 1 for a name not found; a newest version 4 is followed by 5.
    added.version = found ? newest.version + 1 : 1;
    // The version and its audit row go in one append. The audit row's old side is empty for a
    // product's first version.
    ChainRow rows[] = {ProductVersionRow(added),
                       AuditRow(actor.name, "product add", 0, found ? Described(newest) : "",
                                rules.name + " " + Described(added), "")};
    result = AppendChainRows(archive, rows, 2, message);
  }
  CloseArchive(archive);
  // Tested ahead of the unchanged case, so a failed lookup or append is never printed as a
  // success.
  if (result != ARCHIVE_OK) return CommandFailure("product", message.text);
  if (unchanged) {
    std::printf("product %s version %d unchanged\n", newest.name.c_str(), newest.version);
  } else {
    std::printf("product %s version %d added, sha256 %s\n", added.name.c_str(), added.version,
                added.sha256.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int ListProductsCommand(const ParsedCommand& parsed) {
  std::string why;
  if (parsed.operands.size() != 2) return CommandFailure("product", "list ARCHIVE");
  ArchiveLocation location{};
  Archive archive;
  if (!ReadArchiveLocation(parsed.operands[1], location, why) ||
      !OpenArchiveAt(location, ARCHIVE_TO_CHANGE, archive, why)) {
    return CommandFailure("product", why);
  }
  std::vector<ProductVersion> products;
  ArchiveMessage message{};
  const ArchiveResult result = ListProducts(archive, products, message);
  CloseArchive(archive);
  if (result != ARCHIVE_OK) return CommandFailure("product", message.text);
  // The archive is already closed; the rows come from the vector filled before that.
  for (const ProductVersion& product : products) {
    std::printf("%s  version %d  sha256 %s\n", product.name.c_str(), product.version,
                product.sha256.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int RunProductCommand(int argc, char** argv, int first) {
  ParsedCommand parsed;
  std::string why;
  if (!ParseCommandLine(argc, argv, first, FLEET_ACTOR_OPTIONS, parsed, why)) {
    return CommandFailure("product", why);
  }
  const std::string action = parsed.operands.empty() ? "" : parsed.operands[0];
  if (action == "add") return AddProduct(parsed);
  if (action == "list") return ListProductsCommand(parsed);
  // Reached by an unknown action and by a line with no operand at all.
  return CommandFailure("product", "add ARCHIVE FILE or list ARCHIVE");
}
