// The 500-row × 8-column table of formulas used by the table benchmarks: sums over columns,
// exact lookups and conditions on every row, as a budget or stock sheet has them. Seeded, so
// every run computes the same sheet.

export function formulaGrid(rows = 500, formulas = true): string[][] {
  let seed = 17;
  const rand = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const last = rows + 1;
  const grid: string[][] = [["Item", "Qty", "Price", "Amount", "Band", "List price", "Running qty", "Share %"]];
  for (let i = 0; i < rows; i++) {
    const r = i + 2;
    const qty = String(1 + Math.floor(rand() * 40));
    const price = (rand() * 90 + 1).toFixed(2);
    if (!formulas) {
      const amount = (Number(qty) * Number(price)).toFixed(2);
      grid.push([`item ${i + 1}`, qty, price, amount, Number(amount) > 500 ? "high" : "low", price, String(i), "0.2"]);
      continue;
    }
    grid.push([
      `item ${i + 1}`,
      qty,
      price,
      `=B${r}*C${r}`,
      `=IF(D${r}>500,"high","low")`,
      `=VLOOKUP(A${r},$A$2:$C$${last},3,FALSE)`,
      `=SUM(B$2:B${r})`,
      `=ROUND(D${r}/SUM($D$2:$D$${last})*100,2)`,
    ]);
  }
  return grid;
}
