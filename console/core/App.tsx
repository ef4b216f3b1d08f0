export function App() {
  return (
    <main className="placeholder">
      <h1>OrvaneTeam</h1>
    </main>
  );
}
