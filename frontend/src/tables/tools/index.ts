// Table tools of the page, for the elements sidebar: each works on the table holding the
// cursor and answers null when done or the text to show the user.
export { sortTable, SORT_MERGED, SORT_TOO_FEW } from "./sort";
export { appendAggregateRow, aggregateColumn, TOTAL_MERGED, TOTAL_NO_DATA, TOTAL_NO_NUMBERS } from "./totals";
export { copyTableAsCsv, gridToCsv, CSV_COPIED, CSV_NO_CLIPBOARD } from "./csv";
export { NOT_IN_TABLE, tableAt, tableGrid, documentTables } from "./tableAt";
