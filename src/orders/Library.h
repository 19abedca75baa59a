#pragma once

// Namespace of the orders library.
namespace orders {
} // namespace orders
