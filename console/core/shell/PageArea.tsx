import { SaveToComputerPanel } from '../../archive/SaveToComputerPanel';
import { useShellState } from './context';
import { pageLabel, type PageKey } from './pages';

/** The current page, built afresh whenever it becomes current. */
export function PageArea({ visible }: { visible: boolean }) {
  const page = useShellState((state) => state.page);
  if (!visible) return null;
  return <Page key={page} page={page} />;
}

function Page({ page }: { page: PageKey }) {
  return (
    <section className="shell-page" aria-labelledby="shell-page-title">
      <h2 id="shell-page-title" className="shell-page-title">
        {pageLabel(page)}
      </h2>
      {(page === 'recordings' || page === 'screenshots') && <SaveToComputerPanel />}
    </section>
  );
}
