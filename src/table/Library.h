#pragma once

// Namespace of the table library.
namespace table {
} // namespace table
